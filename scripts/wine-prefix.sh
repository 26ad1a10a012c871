#!/usr/bin/env bash
# Makes the Wine prefix that each test run copies: 32-bit, no Mono or Gecko
# prompts, and "Arial" and "Tahoma" mapped to Liberation Sans so that captions
# draw as they do on Windows.
set -euo pipefail
template=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"

if [ -f "$template/.ready" ]; then exit 0; fi
rm -rf "$template"
mkdir -p "$template"
export WINEPREFIX=$template
trap stop_private_wine EXIT
start_private_display
wineboot -i >/dev/null 2>&1
wineserver -w
cat > "$template/fonts.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Tahoma"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"
REG
wine regedit "$template/fonts.reg" >/dev/null 2>&1
wineserver -w
touch "$template/.ready"
echo "wine prefix ready: $template"
