#!/usr/bin/env bash
# Builds the fuzz targets and runs every one of them at once for SECONDS each
# (default 600) from its seed corpus, through scripts/fuzz.sh. Each target's
# output and any crashing input go to BUILD/fuzz-runs/NAME/; a summary line per
# target follows, and the exit status is non-zero when any target failed.
#   scripts/fuzz-all.sh          (ten minutes)
#   scripts/fuzz-all.sh 60       (one minute)
# QUILLET_BUILD picks the build folder, as for scripts/test.sh.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
seconds=${1:-600}

cmake -S "$root/tests/fuzz" -B "$build/fuzz" -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLET_ROOT="$root" >/dev/null
cmake --build "$build/fuzz" -j "$(nproc)" >/dev/null

names=()
for source in "$root"/tests/fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  names+=("$name")
  run="$build/fuzz-runs/$name"
  mkdir -p "$run"
  (cd "$run" && "$root/scripts/fuzz.sh" "$build/fuzz/$name" "$root/tests/fuzz/corpus/${name%_fuzz}" \
     "$seconds" >output.log 2>&1; echo $? >status) &
done
wait

failed=0
for name in "${names[@]}"; do
  run="$build/fuzz-runs/$name"
  status=$(cat "$run/status")
  runs=$(grep -o 'number_of_executed_units: [0-9]*' "$run/output.log" | grep -o '[0-9]*$' || echo '?')
  if [ "$status" = 0 ]; then
    echo "ok      $name: $runs runs in ${seconds}s"
  else
    echo "FAILED  $name: see $run/output.log and the crash-* input beside it"
    failed=1
  fi
done
exit "$failed"
