#!/usr/bin/env bash
# Builds the plugin and runs the paint benchmark under Wine: the time of one
# paint of a 48-pixel icon per picture source beside the floor of presenting a
# blank canvas, and the memory before and after 10,000 paints of each source.
#   scripts/bench-paint.sh [PAINTS_FOR_TIMING [PAINTS_FOR_MEMORY]]   (defaults 2000, 10000)
set -euo pipefail
. "$(dirname "$0")/lib.sh"

quillet_build --target windows_build
"$root/scripts/wine-prefix.sh" "$build/wine-template"
"$root/scripts/wine-run.sh" "$build/wine-template" "$build/win32" "$build/win32/tools/paint_bench.exe" "$@"
