#!/usr/bin/env bash
# Runs one end-to-end script (a .e2e file) against the real quillet.dll loaded
# by korvane.exe, under Wine in a private copy of the template prefix on a
# private Xvfb display. See README.md in this folder for the format.
#   run-e2e.sh TEMPLATE WIN32_BUILD_DIR SCRIPT.e2e
# QUILLET_KEEP_PREFIX=1 keeps the run folder (prefix, run folders, outputs).
set -uo pipefail
template=$1; build_dir=$(cd "$2" && pwd); e2e_script=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
e2e_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$e2e_dir/../.." && pwd)
. "$source_dir/scripts/wine-env.sh"

"$source_dir/scripts/wine-prefix.sh" "$template" || exit 1
e2e_root=$(mktemp -d /tmp/quillet-e2e.XXXXXX)
copy_wine_prefix "$e2e_root/prefix" "$template" || exit 1
cleanup() {
  stop_private_wine
  if [ "${QUILLET_KEEP_PREFIX:-0}" = 1 ]; then echo "kept $e2e_root" >&2; else rm -rf "$e2e_root"; fi
}
trap cleanup EXIT
start_private_display "${E2E_SCREEN:-1024x768x24}" || exit 1

. "$e2e_dir/e2e-lib.sh"
cd "$e2e_root"
echo "e2e: $(basename "$e2e_script") in $e2e_root"
. "$e2e_script"
e2e_finish
