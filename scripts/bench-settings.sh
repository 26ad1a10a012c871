#!/usr/bin/env bash
# Builds the settings benchmark and runs it under Wine: LoadSettings and
# SaveSettings on files of 10, 100 and 1,000 icons, printed beside their
# floors and targets. QUILLET_BUILD=/some/dir builds elsewhere than build/.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

quillet_build >/dev/null
template=$build/wine-template
"$root/scripts/wine-prefix.sh" "$template"
"$root/scripts/wine-run.sh" "$template" "$build/win32" "$build/win32/tools/settings_bench.exe" \
  2> >(grep -v ':fixme:' >&2)
