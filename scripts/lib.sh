# Sourced by the scripts: where the sources and the build are, the build, and
# the private Wine run. Paths given relative to the current folder work.
#
# Sets root (the source tree) and build (QUILLET_BUILD, default
# build/ in the source tree), both absolute.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${QUILLET_BUILD:-$root/build}")
. "$root/scripts/wine-env.sh"

# quillet_build [ARGS...]: installs what is missing, configures the build and
# builds it; ARGS go to cmake --build (e.g. --target windows_build). A failed
# build fails the caller.
quillet_build() {
  "$root/scripts/install-deps.sh" || return 1
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null || return 1
  cmake --build "$build" -j "$(nproc)" "$@"
}

# add_cleanup COMMAND: a step for the end of a private run, evaluated when the
# script exits, before Wine and the display are stopped and the run folder
# removed; the steps run last added first. A step must not fail the exit: the
# caller's status is kept whatever the steps do.
run_cleanup_steps=()
add_cleanup() { run_cleanup_steps+=("$1"); }

finish_private_run() {
  local status=$? i
  for ((i = ${#run_cleanup_steps[@]} - 1; i >= 0; i--)); do
    eval "${run_cleanup_steps[i]}" || true
  done
  stop_private_wine
  if [ -n "${run_dir:-}" ]; then
    if [ "${QUILLET_KEEP_PREFIX:-0}" = 1 ]; then echo "kept $run_dir" >&2; else rm -rf "$run_dir"; fi
  fi
  return "$status"
}

# start_private_run TEMPLATE NAME [SCREEN]: makes the template prefix when it
# is missing or old, a run folder /tmp/quillet-NAME.XXXXXX (run_dir) with a
# private copy of the prefix in it, and a private Xvfb display of SCREEN
# (WIDTHxHEIGHTxDEPTH). At exit the cleanup steps run, Wine and the display
# stop and the run folder goes (QUILLET_KEEP_PREFIX=1 keeps it and says where).
start_private_run() {
  local template
  template=$(realpath -m "$1")
  "$root/scripts/wine-prefix.sh" "$template" || return 1
  run_dir=$(mktemp -d "/tmp/quillet-$2.XXXXXX") || return 1
  trap finish_private_run EXIT
  copy_wine_prefix "$run_dir/prefix" "$template" || return 1
  start_private_display "${3:-1280x800x24}"
}
