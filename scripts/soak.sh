#!/usr/bin/env bash
# Builds the plugin and runs the soak under Wine: COUNT random broadcasts
# (default 10,000) from SEED (default: a new one, printed), with style
# switches, reconfigures, drops and repaints between them; prints the memory
# growth beside its target of 2 MB and checks that "RC Write" loads again.
#   scripts/soak.sh [SEED [COUNT]]      e.g. scripts/soak.sh 4711 100000
# The same seed and count give the same run (tests/e2e/make_soak.py); with
# QUILLET_KEEP_PREFIX=1 the run folder with the script and outputs is kept.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
export SOAK_SEED=${1:-$((RANDOM * 32768 + RANDOM))}
export SOAK_COUNT=${2:-10000}

quillet_build >/dev/null
"$root/scripts/wine-prefix.sh" "$build/wine-template"
"$root/tests/e2e/run-e2e.sh" "$build/wine-template" "$build/win32" "$root/tests/e2e/soak.e2e"
