#!/usr/bin/env bash
# wine-run.sh runs a program once more, afresh, when Wine's own process dies
# of SIGSEGV (status 139), and only once: a stand-in for wine crashes as told.
#   wine_crash_rerun_test.sh TEMPLATE WIN32_BUILD_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
template=$1; win32=$2
program=$win32/tests/wide_text_wintest.exe
shim=$(mktemp -d /tmp/quillet-wine-shim.XXXXXX)
trap 'rm -rf "$shim"' EXIT
real_wine=$(command -v wine)
failed=0

# crash_first N: a wine that ends the first N runs of a program with 139. The
# runs after them are the real wine's, and a crash of its own (which a busy
# machine sees now and then at a program's exit) is noted in real-crashes.
crash_first() {
  echo 0 > "$shim/count"
  rm -f "$shim/real-crashes"
  cat > "$shim/wine" <<SHIM
#!/usr/bin/env bash
if [[ "\$1" == *.exe ]]; then
  n=\$((\$(cat "$shim/count") + 1)); echo \$n > "$shim/count"
  [ \$n -le $1 ] && exit 139
  "$real_wine" "\$@"; status=\$?
  [ \$status = 139 ] && echo "run \$n" >> "$shim/real-crashes"
  exit \$status
fi
exec "$real_wine" "\$@"
SHIM
  chmod +x "$shim/wine"
}

# expect WHAT CRASHES STATUS RUNS. An attempt in which the real wine crashed
# tells nothing of the case: it is made again, up to three times in all.
expect() {
  local attempt status runs
  for attempt in 1 2 3; do
    crash_first "$2"
    PATH=$shim:$PATH "$root/scripts/wine-run.sh" "$template" "$win32" "$program" > "$shim/out" 2>&1
    status=$?; runs=$(cat "$shim/count")
    [ -e "$shim/real-crashes" ] || break
    echo "note: $1: Wine itself crashed ($(tr '\n' ' ' < "$shim/real-crashes")); the case is made again"
  done
  if [ -e "$shim/real-crashes" ]; then
    echo "FAILED: $1: Wine itself crashed in each of three attempts"; failed=1
  elif [ "$status" = "$3" ] && [ "$runs" = "$4" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: status $status after $runs runs, expected $3 after $4"; tail -n 5 "$shim/out"; failed=1
  fi
}
expect "no crash: one run" 0 0 1
expect "one crash: run again, and it passes" 1 0 2
expect "two crashes: the second is the verdict" 2 139 2
exit $failed
