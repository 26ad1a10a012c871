#!/usr/bin/env bash
# Plants each kind of include the layer check must refuse in a copy of the
# sources, one at a time, and expects the check to fail and name the file.
# The copy as it is must pass.
#   tests/scripts/check_layers_test.sh ROOT
set -uo pipefail
root=$(cd "${1:?usage: $0 ROOT}" && pwd)
check=$root/scripts/check-layers.sh
work=$(mktemp -d /tmp/quillet-layers.XXXXXX) || exit 2
trap 'rm -rf "$work"' EXIT

fresh_copy() {
  rm -rf "$work/tree" && mkdir -p "$work/tree" && cp -r "$root/src" "$root/shell" "$work/tree/"
}

failures=0
fresh_copy
if ! output=$("$check" "$work/tree" 2>&1); then
  echo "FAIL: the sources as they are: $output"
  failures=$((failures + 1))
fi

# name | file planted | its text | what the report names
cases=(
  "upward include|src/state/planted.h|#include \"plugin/plugin_exports.h\"|src/state/planted.h"
  "upward include, spaced|src/drive/planted.cpp|  #  include   \"window/render_win.h\"|src/drive/planted.cpp"
  "one layer up|src/menu/planted.cpp|#include \"window/launch.h\"|src/menu/planted.cpp"
  "climbing path, downward|src/window/planted.h|#include \"../icons/placement.h\"|src/window/planted.h"
  "climbing path, upward|src/state/planted.h|#include \"../plugin/plugin_exports.h\"|src/state/planted.h"
  "climbing path in the middle|src/plugin/planted.h|#include \"icons/../plugin/controller_win.h\"|src/plugin/planted.h"
  "angle brackets, upward|src/state/planted.h|#include <plugin/plugin_exports.h>|src/state/planted.h"
  "angle brackets, downward|src/window/planted.h|#include <icons/placement.h>|src/window/planted.h"
  "bare name not beside it|src/icons/planted.h|#include \"rc_store.h\"|src/icons/planted.h"
  "folder of no layer|src/icons/planted.h|#include \"support/fake_host.h\"|src/icons/planted.h"
  "nested folder|src/icons/deeper/planted.h|#include \"common/int_rect.h\"|src/icons/deeper"
  "file outside the layers|src/planted.h|#include \"common/int_rect.h\"|src/planted.h"
  "folder of no layer under src|src/extra/planted.h|#include \"common/int_rect.h\"|src/extra/planted.h"
  "stand-in shell above host|shell/planted.cpp|#include \"state/plugin_state.h\"|shell/planted.cpp"
  "stand-in shell, nested folder|shell/deeper/planted.cpp|#include \"common/int_rect.h\"|shell/deeper"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name file text named <<<"$row"
  fresh_copy
  mkdir -p "$work/tree/$(dirname "$file")"
  printf '%s\n' "$text" >"$work/tree/$file"
  if output=$("$check" "$work/tree" 2>&1); then
    echo "FAIL: $name: passed the check"
    failures=$((failures + 1))
  elif ! grep -qF "$named" <<<"$output"; then
    echo "FAIL: $name: the report does not name $named: $output"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done

# Includes the check must let through: each planted alone on a fresh copy.
allowed=(
  "own folder by bare name|src/icons/planted.cpp|#include \"placement.h\""
  "layer below|src/window/planted.cpp|#include \"icons/placement.h\""
  "system header with a folder|src/window/planted.cpp|#include <sys/stat.h>"
  "stand-in shell on host|shell/planted.cpp|#include \"host/host_api.h\""
  "stand-in shell's own header|shell/planted.cpp|#include \"rc_store.h\""
)
for row in "${allowed[@]}"; do
  IFS='|' read -r name file text <<<"$row"
  fresh_copy
  printf '%s\n' "$text" >"$work/tree/$file"
  if ! output=$("$check" "$work/tree" 2>&1); then
    echo "FAIL: $name: refused: $output"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done

[ "$failures" -eq 0 ] && echo "every planted include was judged right"
exit $((failures > 0))
