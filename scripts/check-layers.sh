#!/usr/bin/env bash
# Fails when a file includes a header of a folder above its own. From the
# bottom: common (bounded text, guards, geometry), host (the shell's interface,
# shared with the stand-in shell and the test hosts), state (the process-wide
# records and the seams), drive, icons, menu, window, plugin. The stand-in
# shell may include common and host only.
#   scripts/check-layers.sh [ROOT]
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

rank() {
  case $1 in
    common) echo 0 ;; host) echo 1 ;; state) echo 2 ;; drive) echo 3 ;;
    icons) echo 4 ;; menu) echo 5 ;; window) echo 6 ;; plugin) echo 7 ;;
    *) echo -1 ;;
  esac
}

status=0
check_file() {  # FILE RANK_OF_FILE
  local file=$1 own=$2 folder target
  while IFS= read -r folder; do
    target=$(rank "$folder")
    if [ "$target" -lt 0 ] || [ "$target" -gt "$own" ]; then
      echo "$file includes \"$folder/...\", a layer above its own"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' "$file")
}

for file in src/*/*; do
  folder=${file#src/}; folder=${folder%%/*}
  own=$(rank "$folder")
  if [ "$own" -lt 0 ]; then echo "$file: a folder of no layer"; status=1; continue; fi
  check_file "$file" "$own"
done
for file in shell/*; do
  case $file in *.cpp|*.h) check_file "$file" "$(rank host)" ;; esac
done
[ $status -eq 0 ] && echo "every include runs down the layers"
exit $status
