#!/usr/bin/env bash
# Runs one Windows program under Wine in a private copy of the template prefix
# on a private Xvfb display, and exits with the program's exit code.
#   wine-run.sh TEMPLATE WIN32_BUILD_DIR PROGRAM [ARGS...]
# QUILLET_KEEP_PREFIX=1 keeps the copy for a look afterwards.
set -uo pipefail
template=$1; build_dir=$2; program=$3; shift 3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"

"$here/wine-prefix.sh" "$template" || exit 1
run_dir=$(mktemp -d /tmp/quillet-wine.XXXXXX)
copy_wine_prefix "$run_dir/prefix" "$template" || exit 1
cleanup() {
  stop_private_wine
  if [ "${QUILLET_KEEP_PREFIX:-0}" = 1 ]; then echo "kept $run_dir" >&2; else rm -rf "$run_dir"; fi
}
trap cleanup EXIT
start_private_display || exit 1
# Test programs run from a private copy, so that what the plugin writes beside
# its module (the settings file) is seen by no other test run.
case $program in
  "$build_dir"/tests/*) cp "$program" "$run_dir/" && program=$run_dir/$(basename "$program") ;;
esac
export QUILLET_SOURCE_DIR=$(cd "$here/.." && pwd)
export QUILLET_BUILD_DIR=$build_dir
export QUILLET_RUN_DIR=$run_dir
cd "$run_dir"
wine "$program" "$@"
status=$?
exit $status
