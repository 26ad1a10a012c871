# Helpers for the .e2e scripts, sourced by run-e2e.sh. A .e2e file is bash:
# it lays out run folders, runs korvane.exe in script mode and asserts on what
# came out. Failed expectations are counted; the test fails at the end.
#
# Set by the runner: SOURCE_DIR, BUILD_DIR (the Windows build), E2E_ROOT.
# Set by new_run: RUN (the run folder). Set by korvane: OUT (its output file),
# STATUS (its exit code).

SOURCE_DIR=$source_dir
BUILD_DIR=$build_dir
E2E_ROOT=$e2e_root
RUN=
OUT=
STATUS=
e2e_failures=0
e2e_checks=0
e2e_runs=0
e2e_skipped=

# The Windows path of a Unix path, through Wine's Z: drive.
winpath() {
  local path
  path=$(cd "$(dirname "$1")" 2>/dev/null && pwd)/$(basename "$1")
  printf 'Z:%s' "${path//\//\\}"
}

# new_run NAME: a fresh run folder with korvane.exe, quillet.dll beside it,
# the sample styles under styles/ and the sample pictures under pictures/.
# STYLE is the style korvane runs with (default: the light sample).
new_run() {
  RUN=$E2E_ROOT/${1:-run}
  rm -rf "$RUN"
  mkdir -p "$RUN"
  cp "$BUILD_DIR/korvane.exe" "$BUILD_DIR/quillet.dll" "$RUN/"
  cp -r "$SOURCE_DIR/samples/styles" "$RUN/styles"
  cp -r "$SOURCE_DIR/samples/pictures" "$RUN/pictures"
  STYLE=$RUN/styles/light.style
  PLUGIN_ARGS=(--plugin quillet.dll)
}

# write_file NAME: the text on standard input becomes RUN/NAME, with its lines
# ended by CR LF as Windows files are.
write_file() {
  mkdir -p "$(dirname "$RUN/$1")"
  sed 's/\r*$/\r/' > "$RUN/$1"
}

# korvane [ARGS...] <<'SCRIPT': runs korvane.exe in RUN with the style STYLE,
# the plugins PLUGIN_ARGS (default: quillet.dll), ARGS, and the script on
# standard input. Sets OUT and STATUS. The script should end with quit; the
# shell quits at its end in any case, and is killed after E2E_TIMEOUT seconds.
korvane() {
  e2e_start_korvane "$@"
  e2e_wait_korvane
}

# korvane_acting MARK ACTION... <<'SCRIPT': like korvane without ARGS, but
# runs ACTION in this shell as soon as OUT has the line MARK (or the shell has
# ended, or a minute has passed), then writes the file RUN/acted. The script
# takes "stamp acted" before its "echo MARK" and goes on after
# "waitstamp acted MS", once the action is done.
korvane_acting() {
  local mark=$1 tries=0
  shift
  rm -f "$RUN/acted"
  e2e_start_korvane
  until grep -qx -- "$mark" "$OUT" 2>/dev/null || ! kill -0 "$e2e_korvane_pid" 2>/dev/null ||
        [ $tries -ge 600 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  "$@"
  echo "$mark" > "$RUN/acted"
  e2e_wait_korvane
}

# Starts korvane.exe with the script on standard input, in the background.
e2e_start_korvane() {
  e2e_runs=$((e2e_runs + 1))
  local script=$RUN/script-$e2e_runs.txt
  OUT=$RUN/out-$e2e_runs.txt
  cat > "$script"
  rm -f "$OUT"
  (cd "$RUN" && exec timeout "${E2E_TIMEOUT:-120}" wine "$RUN/korvane.exe" --style "$(winpath "$STYLE")" \
     "${PLUGIN_ARGS[@]}" "$@" --script "$(winpath "$script")" --out "$(winpath "$OUT")" \
     >"$RUN/wine-$e2e_runs.log" 2>&1) &
  e2e_korvane_pid=$!
}

e2e_wait_korvane() {
  wait "$e2e_korvane_pid"
  STATUS=$?
  touch "$OUT"
}

e2e_fail() {
  e2e_failures=$((e2e_failures + 1))
  echo "FAILED: $*" >&2
  if [ -n "$OUT" ] && [ -f "$OUT" ]; then
    echo "--- $(basename "$OUT"):" >&2
    sed 's/^/    /' "$OUT" >&2
  fi
}

e2e_pass() { echo "ok: $*"; }

# check DESCRIPTION COMMAND...: passes when the command succeeds.
check() {
  local what=$1; shift
  e2e_checks=$((e2e_checks + 1))
  if "$@"; then e2e_pass "$what"; else e2e_fail "$what"; fi
}

expect_status() {
  e2e_checks=$((e2e_checks + 1))
  if [ "$STATUS" = "$1" ]; then e2e_pass "exit status $1"; else
    e2e_fail "exit status $STATUS, wanted $1"; tail -n 20 "$RUN/wine-$e2e_runs.log" >&2; fi
}

# expect_out REGEX: some line of OUT matches (grep -E, whole line).
expect_out() {
  e2e_checks=$((e2e_checks + 1))
  if grep -Eqx -- "$1" "$OUT"; then e2e_pass "output has: $1"; else e2e_fail "no output line: $1"; fi
}

expect_no_out() {
  e2e_checks=$((e2e_checks + 1))
  if grep -Eqx -- "$1" "$OUT"; then e2e_fail "unwanted output line: $1"; else e2e_pass "output lacks: $1"; fi
}

# expect_out_count N REGEX: exactly N lines of OUT match.
expect_out_count() {
  e2e_checks=$((e2e_checks + 1))
  local found
  found=$(grep -Ecx -- "$2" "$OUT")
  if [ "$found" = "$1" ]; then e2e_pass "$1 output lines: $2"; else
    e2e_fail "$found output lines, wanted $1: $2"; fi
}

# expect_file_line NAME REGEX: some line of RUN/NAME matches (CR ignored).
# Whether the file (CR LF line ends read as LF) has a line matching REGEX.
# Not a pipe into grep -q: under pipefail, the writer's SIGPIPE when grep stops
# at an early match would read as no match.
file_has_line() { [ -f "$1" ] && grep -Eqx -- "$2" <(tr -d '\r' < "$1"); }

expect_file_line() {
  e2e_checks=$((e2e_checks + 1))
  if file_has_line "$RUN/$1" "$2"; then e2e_pass "$1 has: $2"; else
    e2e_fail "$1 lacks: $2"; fi
}

expect_no_file_line() {
  e2e_checks=$((e2e_checks + 1))
  if file_has_line "$RUN/$1" "$2"; then e2e_fail "$1 has: $2"; else
    e2e_pass "$1 lacks: $2"; fi
}

# window_line N: the Nth "window" line (from 1) of the last list in OUT.
window_line() {
  awk '/^list /{n=0; delete w} /^window /{w[++n]=$0} END{print w['"$1"']}' "$OUT"
}

# window_count: the number of windows of the last list in OUT.
window_count() {
  awk '/^list /{n=$2} END{print n+0}' "$OUT"
}

# use_screen WIDTHxHEIGHTxDEPTH: ends every process of the prefix and starts
# the private display anew with a screen of that size, for the next runs.
use_screen() {
  stop_private_wine
  start_private_display "$1"
  if [ "${e2e_compositor:-0}" = 1 ]; then start_compositor; fi
}

# use_compositor: a compositing manager on the display from now on, for the
# next runs (and after use_screen): translucent windows blend with what lies
# below them, as on Windows.
use_compositor() {
  e2e_compositor=1
  start_compositor
}

# pixel PNG X Y: the pixel's colour as RRGGBB.
pixel() {
  python3 "$SOURCE_DIR/tests/e2e/png_probe.py" "$1" "$2" "$3"
}

# expect_pixel PNG X Y RRGGBB [TOLERANCE]: each channel within the tolerance.
expect_pixel() {
  e2e_checks=$((e2e_checks + 1))
  local got
  got=$(pixel "$1" "$2" "$3")
  if python3 "$SOURCE_DIR/tests/e2e/png_probe.py" --near "$got" "$4" "${5:-8}"; then
    e2e_pass "pixel $2,$3 is $got (~$4)"
  else
    e2e_fail "pixel $2,$3 of $(basename "$1") is $got, wanted $4"
  fi
}

# e2e_skip WHY: the test cannot run here (e.g. it needs root); unless a check
# fails, it ends as skipped (exit code 77, which CTest reports as skipped).
e2e_skip() {
  e2e_skipped=$1
  echo "skipped: $1"
}

e2e_finish() {
  echo "e2e: $e2e_checks checks, $e2e_failures failed"
  if [ "$e2e_failures" -eq 0 ] && [ -n "$e2e_skipped" ]; then return 77; fi
  [ "$e2e_checks" -gt 0 ] && [ "$e2e_failures" -eq 0 ]
}
