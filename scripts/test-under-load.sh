#!/usr/bin/env bash
# Runs the whole test command N times (default 3) while a busy loop keeps
# every core busy, and prints how many runs passed and, for each run that
# failed, the tests that failed. Extra arguments go to scripts/test.sh (and so
# to ctest), e.g. scripts/test-under-load.sh 20 -R e2e.
#   scripts/test-under-load.sh [N] [CTEST ARGS...]
set -uo pipefail
. "$(dirname "$0")/lib.sh"

runs=${1:-3}
shift || true
case "$runs" in '' | *[!0-9]*) echo "test-under-load: N must be a number" >&2; exit 2 ;; esac

# Build once before the load starts, so that every run tests the same build.
quillet_build >/dev/null || { echo "test-under-load: the build failed" >&2; exit 1; }

logs=$(mktemp -d /tmp/quillet-under-load.XXXXXX)
hogs=()
stop_hogs() {
  local pid
  for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${hogs[@]}"; do wait "$pid" 2>/dev/null; done
  hogs=()
}
trap stop_hogs EXIT
for _ in $(seq 1 "$(nproc)"); do
  (while :; do :; done) &
  hogs+=($!)
done
echo "test-under-load: $runs runs with ${#hogs[@]} busy loops; logs in $logs"

passed=0
failures=()
for run in $(seq 1 "$runs"); do
  log=$logs/run-$run.log
  started=$(date +%s)
  if "$root/scripts/test.sh" "$@" >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "run $run: passed ($(( $(date +%s) - started )) s)"
  else
    failed=$(grep -E '^\s+[0-9]+ - ' "$log" | sed -E 's/^\s+[0-9]+ - //' | tr '\n' ' ')
    echo "run $run: FAILED ($(( $(date +%s) - started )) s): ${failed:-see $log}"
    failures+=("run $run: ${failed:-see $log}")
  fi
done
stop_hogs
echo "test-under-load: $passed of $runs runs passed"
for failure in "${failures[@]}"; do echo "  $failure"; done
[ "$passed" -eq "$runs" ]
