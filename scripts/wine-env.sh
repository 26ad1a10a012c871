# Sourced by the Wine scripts: a private Xvfb display and a private prefix for
# one run, and the clean-up that stops only what this run started.

# Starts Xvfb on a free display; sets DISPLAY and xvfb_pid.
start_private_display() {
  local size=${1:-1280x800x24}
  local fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 1 -screen 0 "$size" -nolisten tcp -noreset >"$fd_file" 2>/dev/null &
  xvfb_pid=$!
  local tries=0
  while [ ! -s "$fd_file" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  if [ ! -s "$fd_file" ]; then
    echo "wine-env: Xvfb did not start" >&2
    kill "$xvfb_pid" 2>/dev/null
    rm -f "$fd_file"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$fd_file")"
  rm -f "$fd_file"
}

# Starts a compositing manager (xcompmgr) on $DISPLAY, as a user's desktop has
# one: without it the X server shows a layered window blended over black, with
# it over what lies below, as on Windows. Sets compositor_pid; returns once the
# manager has taken the display's compositing selection (its window is up).
start_compositor() {
  command -v xcompmgr >/dev/null || { echo "wine-env: xcompmgr is not installed" >&2; return 1; }
  xcompmgr >/dev/null 2>&1 &
  compositor_pid=$!
  local tries=0
  until xwininfo -root -children 2>/dev/null | grep -q '"xcompmgr"'; do
    if ! kill -0 "$compositor_pid" 2>/dev/null || [ $tries -ge 300 ]; then
      echo "wine-env: xcompmgr did not start on $DISPLAY" >&2
      kill "$compositor_pid" 2>/dev/null
      compositor_pid=
      return 1
    fi
    sleep 0.1
    tries=$((tries + 1))
  done
}

# Makes the prefix of one run at $1 from the template at $2 and exports
# WINEPREFIX. Its files are hard links to the template's (Wine only reads
# them); the registry, which Wine writes, is copied for real.
copy_wine_prefix() {
  local prefix=$1 template=$2
  cp -al "$template" "$prefix" || return 1
  local hive
  for hive in "$template"/*.reg; do
    rm -f "$prefix/$(basename "$hive")"
    cp "$hive" "$prefix/" || return 1
  done
  rm -f "$prefix/wineserver"
  export WINEPREFIX=$prefix
}

# Stops the wineserver of our prefix (and with it every process of that
# prefix), then our compositing manager and our Xvfb.
stop_private_wine() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "${compositor_pid:-}" ]; then
    kill "$compositor_pid" 2>/dev/null || true
    wait "$compositor_pid" 2>/dev/null || true
  fi
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}

export WINEARCH=win32
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
