#!/usr/bin/env bash
# The main job on a fresh machine: installs what is missing, builds, lays out a
# run folder with korvane.exe, quillet.dll and the samples, and starts the
# stand-in shell with Quillet under Wine: on $DISPLAY when there is one (it
# keeps running until you pick "Quit" in the desktop's right-click menu), on a
# private Xvfb otherwise (it quits after the screenshot). Either way it writes
# a screenshot of the desktop and says where.
# The run folder (build/run) keeps the icon settings between runs: quillet.rc
# comes from the samples only when the folder has none, so the icons made,
# moved and changed on the desktop are there the next time; delete
# build/run/quillet.rc to start again from the sample icons. Everything else
# in it (the programs, styles, pictures, the shell's settings) is laid out
# afresh on every run.
#   QUILLET_BUILD=DIR   build there instead of build/
set -euo pipefail
. "$(dirname "$0")/lib.sh"

quillet_build

run=$build/run
mkdir -p "$run"
cp "$build/win32/korvane.exe" "$build/win32/quillet.dll" "$run/"
rm -rf "$run/styles" "$run/pictures"
cp -r "$root/samples/styles" "$root/samples/pictures" "$run/"
# korvane.rc loads quillet.dll into the slit and lists the styles for the menu.
cp "$root/samples/korvane.rc" "$root/samples/extensions.rc" "$run/"
if [ -e "$run/quillet.rc" ]; then
  echo "run-main: keeping the icons of $run/quillet.rc (delete it to start from the samples)"
else
  cp "$root/samples/quillet.rc" "$run/"
fi

export WINEPREFIX=$build/main-prefix
"$root/scripts/wine-prefix.sh" "$WINEPREFIX" >/dev/null

screenshot=$build/quillet-desktop.png
rm -f "$screenshot" "$run/main-out.txt"
private=0
if [ -z "${DISPLAY:-}" ]; then
  private=1
  trap stop_private_wine EXIT
  start_private_display 1280x800x24
  # A compositing manager, as a Windows desktop always has: without one the X
  # server blends translucent icons over black instead of the desktop.
  start_compositor
  echo "run-main: no display; running on a private Xvfb ($DISPLAY) with xcompmgr"
fi

to_windows() { printf 'Z:%s' "${1//\//\\}"; }
{
  echo "wait 4000"
  echo "screenshot $(to_windows "$screenshot")"
  if [ "$private" = 1 ]; then echo "quit"; else echo "stay"; fi
} > "$run/main-script.txt"

cd "$run"
wine "$run/korvane.exe" --script "$(to_windows "$run/main-script.txt")" \
  --out "$(to_windows "$run/main-out.txt")" >"$run/wine.log" 2>&1 &
shell_pid=$!
for _ in $(seq 1 600); do
  if grep -q '^screenshot ' "$run/main-out.txt" 2>/dev/null; then break; fi
  if ! kill -0 "$shell_pid" 2>/dev/null; then break; fi
  sleep 0.2
done
if [ -s "$screenshot" ]; then
  echo "run-main: screenshot of the desktop written to $screenshot"
else
  echo "run-main: no screenshot was written; see $run/wine.log and $run/main-out.txt" >&2
fi
if [ "$private" = 0 ]; then
  echo "run-main: korvane.exe is running on $DISPLAY; right-click the desktop and pick Quit to end it"
fi
status=0
wait "$shell_pid" || status=$?
[ -s "$screenshot" ] || exit 1
exit "$status"
