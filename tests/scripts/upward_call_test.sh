#!/usr/bin/env bash
# A layer that calls one above it fails to link: a planted call from the state
# layer to the plugin's must fail its link check with that function named as
# undefined, and a planted call down to common, linked the same way, must link.
#   tests/scripts/upward_call_test.sh WINDOWS_BUILD_DIR
set -uo pipefail
build=${1:?usage: $0 WINDOWS_BUILD_DIR}

if ! output=$(cmake --build "$build" --target planted_downward_call_link_check 2>&1); then
  echo "FAIL: the planted downward call did not link:"
  echo "$output"
  exit 1
fi
echo "ok: the planted downward call links"

if output=$(cmake --build "$build" --target planted_upward_call_link_check 2>&1); then
  echo "FAIL: the planted upward call linked"
  exit 1
fi
if ! grep -q "undefined reference to .ResetPluginRecords" <<<"$output"; then
  echo "FAIL: the planted upward call failed for another reason:"
  echo "$output"
  exit 1
fi
echo "ok: the planted upward call fails to link, its callee undefined"
