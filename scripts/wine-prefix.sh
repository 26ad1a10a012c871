#!/usr/bin/env bash
# Makes the Wine prefix that each test run copies: 32-bit, no Mono or Gecko
# prompts, "Arial" and "Tahoma" mapped to Liberation Sans so that captions draw
# as they do on Windows, Wine's Marlett in its Fonts folder (the glyphs of the
# title bars' buttons: without it a box's close button shows a bare "r"), and
# windows left unmanaged: with no window manager on the display, Wine otherwise
# waits up to 2 s each time a managed window is hidden or destroyed. Does
# nothing when the template is ready and current.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
# wineboot refuses a relative prefix path.
template=$(realpath -m "$1")

version="quillet-prefix 3"
if [ "$(cat "$template/.ready" 2>/dev/null)" = "$version" ]; then exit 0; fi
rm -rf "$template"
mkdir -p "$template"
export WINEPREFIX=$template
trap stop_private_wine EXIT
start_private_display
wineboot -i >/dev/null 2>&1
wineserver -w
cat > "$template/settings.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Tahoma"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
REG
wine regedit "$template/settings.reg" >/dev/null 2>&1
wineserver -w
mkdir -p "$template/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/marlett.ttf "$template/drive_c/windows/Fonts/"
echo "$version" > "$template/.ready"
echo "wine prefix ready: $template"
