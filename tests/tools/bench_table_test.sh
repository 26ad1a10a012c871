#!/usr/bin/env bash
# The table of scripts/bench.sh from a folder of made-up tool outputs: a ratio
# at its limit is met and one above it MISSED, a tool that failed spoils every
# row of its figures with its exit status, a figure the tool itself calls
# spoiled shows the tool's reason, a tool that never ran says so, exact
# counts are judged exactly, and a note that a missed row is Wine's stands
# only on its evidence.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
kept=$(mktemp -d /tmp/quillet-bench-table.XXXXXX)
trap 'rm -rf "$kept"' EXIT
failures=0

cat > "$kept/startup.txt" <<'OUT'
bench startup_s_100 2.6
bench startup_floor_s_100 2.0
bench startup_s_1000 14.0
bench startup_floor_s_1000 10.0
spoiled big_gap_ms 2 of 5 runs went well (see the log above)
bench big_gap_ms 40
bench idle_100_wakeups_per_s 0
bench idle_1000_wakeups_per_s 0.05
bench idle_1000_tracking_per_s 0.05
bench idle_off_1000_wakeups_per_s 0
spoiled idle_floor_tracking_1000_wakeups_per_s the idle run failed
bench idle_seconds 7
OUT
echo 0 > "$kept/startup.status"
echo 1 > "$kept/paint_bench.status"
printf 'bench hover_ms_enter_leave 4.4\r\nbench hover_ms_kept_paint 2.0\r\nspoiled files_opened_1000_hovers this build counts no picture files opened\r\n' \
  > "$kept/hover_bench.txt"
echo 0 > "$kept/hover_bench.status"
printf 'bench files_opened_100_icons_one_picture 2\nbench files_opened_style_change 0\n' > "$kept/reload_bench.txt"
echo 0 > "$kept/reload_bench.status"
echo 0 > "$kept/took"

table=$(QUILLET_BENCH_FROM=$kept "$root/scripts/bench.sh" 2>/dev/null)

# expect_note SHOWN REGEX WHAT: a line of the table matches REGEX (SHOWN 1) or
# none does (SHOWN 0); WHAT says what is wanted.
expect_note() {
  local shown=0
  grep -Eq -- "$2" <<<"$table" && shown=1
  if [ "$shown" = "$1" ]; then echo "ok: $3"; else echo "FAILED: $3"; failures=$((failures + 1)); fi
}
# expect_row LABEL REGEX: the row whose figure starts with LABEL matches REGEX.
expect_row() {
  local row
  row=$(grep -F "| $1" <<<"$table" | head -n1)
  if grep -Eq -- "$2" <<<"$row"; then echo "ok: $1"; else
    echo "FAILED: $1: wanted /$2/, the row is: ${row:-(none)}"; failures=$((failures + 1)); fi
}
expect_row "start-up to last icon drawn, 100 icons" '1\.30x \(2\.60 s / 2\.00 s\).*\| met'
expect_row "start-up to last icon drawn, 1,000 icons" '1\.40x .*\| MISSED'
expect_row "start of 100 icons, 1,024-px pictures" 'SPOILED: 2 of 5 runs went well.*\| SPOILED'
expect_row "plugin wakeups per s, idle 7 s, 100 icons" '\| 0\.000 +\| 0 +\| met'
expect_row "plugin wakeups per s, idle 7 s, 1,000 icons" '\| 0\.050 .*\| MISSED'
expect_row "  of them pointer tracking" '\| 0\.050 +\| \(print\)'
expect_row "  the same process, pointer off every icon" '\| 0\.000 +\| 0 +\| met'
expect_row "  minimal program asking TME_LEAVE" 'SPOILED: the idle run failed'
expect_row "kept repaint, PNG / one ready" 'SPOILED: paint_bench failed \(exit 1\).*\| SPOILED'
expect_row "memory growth, 10,000 paints, ICO" 'SPOILED: paint_bench failed \(exit 1\)'
expect_row "hover enter + leave / one kept repaint" '2\.20x .*\| met'
expect_row "picture files opened, 1,000 hover pairs" 'SPOILED: this build counts no picture files opened'
expect_row "picture files opened, 100 icons of one picture" '\| 2 .*\| 1 +\| MISSED'
expect_row "picture files opened, a style change" '\| 0 .*\| met'
expect_row "save of 1,000 icons" 'SPOILED: settings_bench failed \(never ran\)'
expect_row "memory growth, soak" 'SPOILED: soak failed'
# The note that the missed idle row is Wine's polling needs every figure of
# its evidence: a spoiled one leaves it out.
expect_note 0 'MISSED by Wine' "no note on Wine's polling without its evidence"
table=$(sed -i 's/^spoiled idle_floor_tracking.*$/bench idle_floor_tracking_1000_wakeups_per_s 2.5\nbench idle_floor_tracking_1000_tracking_per_s 2.45/' "$kept/startup.txt" &&
  QUILLET_BENCH_FROM=$kept "$root/scripts/bench.sh" 2>/dev/null)
expect_row "  minimal program asking TME_LEAVE" '\| 2\.500 \(2\.450 tracking\) +\| \(print\)'
expect_note 1 'MISSED by Wine' "the note on Wine's polling with every figure of its evidence"
# The note that the missed hover row is Wine's needs the minimal window's
# figure above the same limit.
hover_table() {
  printf 'bench hover_ms_enter_leave %s\nbench hover_ms_kept_paint 2.0\nbench hover_ms_minimal_enter_leave %s\n' "$1" "$2" \
    > "$kept/hover_bench.txt"
  QUILLET_BENCH_FROM=$kept "$root/scripts/bench.sh" 2>/dev/null
}
table=$(hover_table 5.0 4.6)
expect_row "  a minimal window, enter + leave / one kept repaint" '2\.30x \(4\.600 ms / 2\.000 ms\) +\| \(print\)'
expect_row "  hover enter + leave / the minimal window" '1\.09x \(5\.000 ms / 4\.600 ms\)'
expect_note 1 'hover row is MISSED by Wine' "the note on the hover with a minimal window above the limit"
for figures in "5.0 4.0" "4.4 4.6"; do
  table=$(hover_table $figures)
  expect_note 0 'hover row is MISSED by Wine' "no note on the hover at $figures"
done
# The style change beside its layered updates alone; the note that its miss
# is Wine's needs those above the limit too.
restyle_table() {
  printf 'bench style_change_ms_1000 %s\nbench style_change_presents_ms_1000 %s\n' "$1" "$2" > "$kept/reload_bench.txt"
  QUILLET_BENCH_FROM=$kept "$root/scripts/bench.sh" 2>/dev/null
}
table=$(restyle_table 1600 1550)
expect_row "style change at 1,000 icons" '1600\.000 ms .*\| MISSED'
expect_row "  its 1,000 layered updates alone" '1550\.000 ms +\| \(print\)'
expect_row "  the style change / its layered updates alone" '1\.03x \(1600\.000 ms / 1550\.000 ms\)'
expect_note 1 'style change row is MISSED by Wine' "the note on the style change with its layered updates above the limit"
table=$(restyle_table 1600 1200)
expect_note 0 'style change row is MISSED by Wine' "no note on the style change at 1200 ms of layered updates"
# The first style change after the start, beside the first layered updates
# after a start: its own row, target and note.
first_restyle_table() {
  printf 'bench style_change_ms_1000 1200\nbench style_change_presents_ms_1000 1100\n' > "$kept/reload_bench.txt"
  printf 'bench style_change_first_ms_1000 %s\nbench style_change_first_presents_ms_1000 %s\n' "$1" "$2" >> "$kept/reload_bench.txt"
  QUILLET_BENCH_FROM=$kept "$root/scripts/bench.sh" 2>/dev/null
}
table=$(first_restyle_table 1700 1650)
expect_row "  the first style change after the start" '1700\.000 ms .*\| at most 1,500 ms +\| MISSED'
expect_row "  the first layered updates after a start" '1650\.000 ms +\| \(print\)'
expect_row "  the first style change / the first updates alone" '1\.03x \(1700\.000 ms / 1650\.000 ms\)'
expect_note 1 'first style change after the start is MISSED by Wine' "the note on the first style change with its updates above the limit"
expect_note 0 'style change row is MISSED by Wine' "the later style changes met, no note on them"
table=$(first_restyle_table 1700 1200)
expect_row "  the first style change after the start" '1700\.000 ms .*\| MISSED'
expect_note 0 'first style change after the start is MISSED by Wine' "no note on the first style change at 1200 ms of first updates"
table=$(first_restyle_table 1400 1650)
expect_row "  the first style change after the start" '1400\.000 ms .*\| met'
# A floor that measured 0 gives no ratio: a row with a target is spoiled, not
# met, and a printed row says so.
printf 'bench save_ms_1000 3.0\nbench fair_save_floor_ms_1000 0\nbench changing_save_ms_1000 3.5\n' > "$kept/settings_bench.txt"
echo 0 > "$kept/settings_bench.status"
printf 'bench idle_1000_cpu_ms_per_min 180.7\nbench idle_floor_1000_cpu_ms_per_min 0\n' >> "$kept/startup.txt"
table=$(QUILLET_BENCH_FROM=$kept "$root/scripts/bench.sh" 2>/dev/null)
expect_row "save of 1,000 icons" 'SPOILED: the floor measured 0, no ratio \(3\.000 ms / 0\.000 ms\).*\| SPOILED'
expect_row "save of a change, 1,000 icons" 'SPOILED: the floor measured 0.*\| SPOILED'
if grep -F "|   CPU ms per idle minute" <<<"$table" | sed -n 2p | grep -Eq 'no ratio \(180\.7 / 0\) +\| \(print\)'; then
  echo "ok: a printed ratio over a floor of 0"; else
  echo "FAILED: a printed ratio over a floor of 0: $(grep -F '|   CPU ms per idle minute' <<<"$table" | sed -n 2p)"; failures=$((failures + 1)); fi
# The save beside the floor that also formats and reads what it replaces: a
# note on the missed save rows only where that floor is above the target too.
save_table() {
  printf 'bench save_ms_1000 %s\nbench fair_save_floor_ms_1000 2.0\nbench changing_save_ms_1000 4.0\nbench guarded_save_floor_ms_1000 %s\n' \
    "$1" "$2" > "$kept/settings_bench.txt"
  echo 0 > "$kept/settings_bench.status"
  QUILLET_BENCH_FROM=$kept "$root/scripts/bench.sh" 2>/dev/null
}
table=$(save_table 3.0 2.8)
expect_row "save of 1,000 icons" '1\.50x \(3\.000 ms / 2\.000 ms\).*\| MISSED'
expect_row "  floor formatting, reading what it replaces" '1\.40x \(2\.800 ms / 2\.000 ms\) +\| \(print\)'
expect_row "  save / that floor" '1\.07x \(3\.000 ms / 2\.800 ms\)'
expect_note 1 'takes 1\.40x the floor by itself' "the note on the save rows with the guarded floor above the limit"
for figures in "3.0 2.6" "2.6 2.8"; do
  table=$(save_table $figures)
  expect_note 0 'save rows are MISSED' "no note on the save rows at save and guarded floor $figures"
done
# Memory per icon beside the minimal program with the same pictures: a note
# on the missed row only where that program takes as much as the plugin.
memory_table() {
  printf 'bench startup_s_1000_memory_kb 40000\nbench startup_s_0_memory_kb 4000\nbench startup_bare_s_1000_memory_kb 21000\n' > "$kept/startup.txt"
  printf 'bench startup_bare_s_0_memory_kb 3000\nbench startup_floor_s_1000_memory_kb %s\n' "$1" >> "$kept/startup.txt"
  echo 0 > "$kept/startup.status"
  QUILLET_BENCH_FROM=$kept "$root/scripts/bench.sh" 2>/dev/null
}
table=$(memory_table 43000)
expect_row "memory per icon, fresh process" '2\.00x \(36\.0 KB / 18\.0 KB\).*\| MISSED'
expect_row "  minimal program, same pictures / bare window" '2\.22x \(40\.0 KB / 18\.0 KB\) +\| \(print\)'
expect_row "  fresh process / that minimal program" '0\.90x \(36\.0 KB / 40\.0 KB\)'
expect_note 1 'takes 40\.0 KB an icon, as much' "the note on the memory row beside a minimal program taking more"
table=$(memory_table 35000)
expect_note 0 'memory row is MISSED' "no note on the memory row beside a minimal program taking less"
echo "$((43 - failures)) passed, $failures failed"
[ "$failures" = 0 ]
