#!/usr/bin/env bash
# Runs every test on a fresh machine: installs what is missing, builds the
# native and the Windows parts, and runs the native unit tests, the tests under
# Wine and the end-to-end runs of quillet.dll in korvane.exe. Ends with CTest's
# summary; exits non-zero on any failure. Extra arguments go to ctest, e.g.
#   scripts/test.sh -R unit.       (only the native unit tests)
#   scripts/test.sh -R wine.exports_wintest
set -euo pipefail
. "$(dirname "$0")/lib.sh"

quillet_build
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 900 "$@"
