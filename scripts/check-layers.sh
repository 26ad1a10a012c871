#!/usr/bin/env bash
# Fails when a file includes a header of a folder above its own. From the
# bottom: common (bounded text, guards, geometry), host (the shell's interface,
# shared with the stand-in shell and the test hosts), state (the process-wide
# records), drive, icons, menu, window, plugin. The stand-in shell may include
# common and host only.
#
# A project header is named from its layer's folder in quotes ("icons/x.h"),
# or by its bare name when it lies beside the including file. Also refused:
# paths that climb ("../x/y.h"), project folders in angle brackets
# (<icons/x.h>, which would pass unseen by the rule above), bare names of
# headers that are not beside the file (found through an include path, from
# anywhere), and folders nested in a layer's folder or files outside them.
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
refuse() { echo "$1"; status=1; }

# Each include of FILE as its delimiter and path: "x/y.h" or <x/y.h>.
includes_of() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\(["<][^">]*[">]\).*/\1/p' "$1"
}

check_file() {  # FILE RANK_OF_FILE
  local file=$1 own=$2 spec delimiter path folder target
  while IFS= read -r spec; do
    delimiter=${spec:0:1}
    path=${spec:1:${#spec}-2}
    case $path in
      */*) folder=${path%%/*} ;;
      *) folder= ;;
    esac
    if [ "$delimiter" = "<" ]; then
      if [ -n "$folder" ] && [ "$(rank "$folder")" -ge 0 ]; then
        refuse "$file includes <$path>: a header of the project in angle brackets"
      fi
      continue
    fi
    case /$path/ in
      */../*|*/./*|//*) refuse "$file includes \"$path\": a path that climbs or starts at the root"; continue ;;
    esac
    if [ -z "$folder" ]; then
      [ -f "$(dirname "$file")/$path" ] ||
        refuse "$file includes \"$path\", which is not beside it"
      continue
    fi
    target=$(rank "$folder")
    if [ "$target" -lt 0 ] || [ "$target" -gt "$own" ]; then
      refuse "$file includes \"$folder/...\", a layer above its own"
    fi
  done < <(includes_of "$file")
}

while IFS= read -r entry; do
  refuse "$entry: a folder nested in a layer's folder"
done < <(find src -mindepth 2 -type d | sort)
while IFS= read -r entry; do
  refuse "$entry: a file outside every layer's folder"
done < <(find src -maxdepth 1 -type f | sort)
while IFS= read -r entry; do
  refuse "$entry: a folder nested in the stand-in shell's"
done < <(find shell -mindepth 1 -type d | sort)

for file in src/*/*; do
  [ -f "$file" ] || continue
  folder=${file#src/}; folder=${folder%%/*}
  own=$(rank "$folder")
  if [ "$own" -lt 0 ]; then refuse "$file: a folder of no layer"; continue; fi
  check_file "$file" "$own"
done
for file in shell/*; do
  case $file in *.cpp|*.h) check_file "$file" "$(rank host)" ;; esac
done
[ $status -eq 0 ] && echo "every include runs down the layers"
exit $status
