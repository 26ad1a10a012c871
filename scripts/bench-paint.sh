#!/usr/bin/env bash
# Builds the plugin and runs the paint benchmark under Wine: a repaint of a
# 48-pixel icon per picture source with its picture kept beside one layered
# update of a ready bitmap, a repaint after the picture changed beside decode,
# draw and present, in rounds taking turns; and the memory before and after
# 10,000 paints of each source.
#   scripts/bench-paint.sh [PAINTS_A_ROUND [PAINTS_FOR_MEMORY]]   (defaults 200, 10000)
set -euo pipefail
. "$(dirname "$0")/lib.sh"

quillet_build --target windows_build
"$root/scripts/wine-prefix.sh" "$build/wine-template"
"$root/scripts/wine-run.sh" "$build/wine-template" "$build/win32" "$build/win32/tools/paint_bench.exe" "$@"
