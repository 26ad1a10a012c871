#!/usr/bin/env bash
# Builds the plugin and renders the icon gallery under Wine into one PNG: the
# picture sources, plate gradients, effects, rotate/flip modes, caption
# positions and the transparent background over a chequered background.
#   scripts/gallery.sh [OUTPUT.png]      (default: BUILD/gallery.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLET_BUILD:-$root/build}
output=$(realpath -m "${1:-$build/gallery.png}")

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target windows_build -j "$(nproc)" || cmake --build "$build/win32" --target gallery -j "$(nproc)"
"$root/scripts/wine-prefix.sh" "$build/wine-template"
"$root/scripts/wine-run.sh" "$build/wine-template" "$build/win32" "$build/win32/tools/gallery.exe" \
  "Z:${output//\//\\}"
