#!/usr/bin/env bash
# Builds the plugin and renders the icon gallery under Wine into one PNG: the
# picture sources, plate gradients, effects, rotate/flip modes, caption
# positions and the transparent background over a chequered background.
#   scripts/gallery.sh [OUTPUT.png]      (default: BUILD/gallery.png)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
output=$(realpath -m "${1:-$build/gallery.png}")

quillet_build --target windows_build
"$root/scripts/wine-prefix.sh" "$build/wine-template"
"$root/scripts/wine-run.sh" "$build/wine-template" "$build/win32" "$build/win32/tools/gallery.exe" \
  "Z:${output//\//\\}"
