#!/usr/bin/env bash
# Runs one end-to-end script (a .e2e file) against the real quillet.dll loaded
# by korvane.exe, under Wine in a private copy of the template prefix on a
# private Xvfb display. See README.md in this folder for the format.
#   run-e2e.sh TEMPLATE WIN32_BUILD_DIR SCRIPT.e2e
# QUILLET_KEEP_PREFIX=1 keeps the run folder (prefix, run folders, outputs).
set -uo pipefail
. "$(dirname "$0")/../../scripts/lib.sh"
template=$1; build_dir=$(realpath -m "$2"); e2e_script=$(realpath -m "$3")
e2e_dir=$root/tests/e2e
source_dir=$root

start_private_run "$template" e2e "${E2E_SCREEN:-1024x768x24}" || exit 1
e2e_root=$run_dir
# The whole clean-up, for a script that sets an exit trap of its own; add_cleanup
# adds a step to it instead.
cleanup() { finish_private_run; }

. "$e2e_dir/e2e-lib.sh"
cd "$e2e_root"
echo "e2e: $(basename "$e2e_script") in $e2e_root"
. "$e2e_script"
e2e_finish
