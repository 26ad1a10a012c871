#!/usr/bin/env bash
# Runs one fuzz target from its seed corpus for SECONDS (default 10). New inputs
# go to a scratch folder, so the committed corpus stays as it is; a crash
# leaves its input in the current folder and fails the run.
#   scripts/fuzz.sh build/fuzz/tokenize_fuzz tests/fuzz/corpus/tokenize 600
set -euo pipefail
target=$1; corpus=$2; seconds=${3:-10}
scratch=$(mktemp -d /tmp/quillet-fuzz.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  "$scratch" "$corpus"
