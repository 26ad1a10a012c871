#!/usr/bin/env bash
# Runs one Windows program under Wine in a private copy of the template prefix
# on a private Xvfb display, and exits with the program's exit code.
#   wine-run.sh TEMPLATE WIN32_BUILD_DIR PROGRAM [ARGS...]
# QUILLET_KEEP_PREFIX=1 keeps the copy for a look afterwards.
set -uo pipefail
. "$(dirname "$0")/lib.sh"
self=$(realpath "$0"); given=("$1" "$2" "$3")
template=$1; build_dir=$(realpath -m "$2"); program=$3; shift 3
[ -e "$program" ] && program=$(realpath "$program")

start_private_run "$template" wine || exit 1
# Test programs and tools run from a private copy, so that what the plugin
# writes beside its module (the settings file) is seen by no other run and
# nothing is left beside the build.
case $program in
  "$build_dir"/tests/* | "$build_dir"/tools/*)
    cp "$program" "$run_dir/" && program=$run_dir/$(basename "$program") ;;
esac
export QUILLET_SOURCE_DIR=$root
export QUILLET_BUILD_DIR=$build_dir
export QUILLET_RUN_DIR=$run_dir
cd "$run_dir"
wine "$program" "$@"
status=$?
# 139 is Wine's own process ended by SIGSEGV: a Windows program's faults end
# it with their exception's code instead. Seen under heavy load at the exit of
# a test program that had passed; such a run is made once more, afresh.
if [ "$status" = 139 ] && [ -z "${QUILLET_WINE_RAN_AGAIN:-}" ]; then
  echo "wine-run: Wine itself crashed (SIGSEGV); running $(basename "$program") once more in a fresh prefix" >&2
  cd /
  finish_private_run
  trap - EXIT
  QUILLET_WINE_RAN_AGAIN=1 exec "$self" "${given[@]}" "$@"
fi
exit "$status"
