#!/usr/bin/env bash
# Every benchmark figure in one table, each beside its target: start-up per
# icon and its growth from 100 to 1,000 icons, save against one WriteFile,
# one autosave of 1,000 icons against the save, the saves of a Ctrl+drag,
# paint by source against a blank layered update, memory per icon, memory
# growth over 10,000 paints of each source and over the soak, one hover enter
# and leave against two paints, and memory growth over 10,000 hover cycles.
# Runs the settings and paint benchmarks and the soak under Wine (several
# minutes); QUILLET_BUILD=/some/dir builds elsewhere than build/.
#   scripts/bench.sh [SOAK_SEED]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
template=$build/wine-template
work=$(mktemp -d /tmp/quillet-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

quillet_build >/dev/null
"$root/scripts/wine-prefix.sh" "$template"

run_tool() {
  echo "running $1..." >&2
  "$root/scripts/wine-run.sh" "$template" "$build/win32" "$build/win32/tools/$1.exe" \
    2> >(grep -v ':fixme:' >&2) | tee "$work/$1.txt" | grep -v '^bench ' >&2
}
run_tool settings_bench
run_tool paint_bench
run_tool autosave_bench
run_tool hover_bench
echo "running the soak..." >&2
SOAK_SEED=${1:-9001} SOAK_REPORT=$work/soak.txt \
  "$root/tests/e2e/run-e2e.sh" "$template" "$build/win32" "$root/tests/e2e/soak.e2e" >"$work/soak.log" 2>&1 || \
  { echo "the soak failed: its log follows" >&2; tail -n 40 "$work/soak.log" >&2; }
grep '^soak' "$work/soak.log" >&2 || true

{ grep -h '^bench ' "$work/settings_bench.txt" "$work/paint_bench.txt" "$work/autosave_bench.txt" "$work/hover_bench.txt" | sed 's/^bench //; s/\r$//'
  [ -f "$work/soak.txt" ] && sed 's/^/soak_/; s/=/ /' "$work/soak.txt"; } > "$work/figures.txt"

awk '
  { v[$1] = $2 + 0; have[$1] = 1 }
  function row(what, value, unit, target, verdict) {
    printf "| %-44s | %14s | %-24s | %-7s |\n", what, value, target, verdict
  }
  function ms(k) { return have[k] ? sprintf("%.4f ms", v[k]) : "missing" }
  function ratio(a, b) { return (have[a] && have[b] && v[b] > 0) ? v[a] / v[b] : -1 }
  function judge(r, limit) { return r < 0 ? "missing" : (r <= limit ? "met" : "MISSED") }
  function kb(k) { return have[k] ? sprintf("%.1f KB", v[k]) : "missing" }
  END {
    printf "| %-44s | %14s | %-24s | %-7s |\n", "figure", "measured", "target", "verdict"
    printf "|%s|%s|%s|%s|\n", "----------------------------------------------", "----------------", "--------------------------", "---------"
    row("start-up per icon at 100 icons", ms("load_ms_per_icon_100"), "", "(print)", "")
    row("start-up per icon at 1,000 icons", ms("load_ms_per_icon_1000"), "", "(print)", "")
    row("bare layered window per icon at 1,000", ms("bare_ms_per_icon_1000"), "", "the floor", "")
    r = ratio("load_ms_per_icon_1000", "bare_ms_per_icon_1000")
    row("start-up at 1,000 / bare-window floor", sprintf("%.2fx", r), "", "at most 2x", judge(r, 2))
    r = ratio("load_ms_per_icon_1000", "load_ms_per_icon_100")
    row("per-icon start-up, 1,000 / 100 icons", sprintf("%.2fx", r), "", "at most 1.5x", judge(r, 1.5))
    row("save of 1,000 icons", ms("save_ms_1000"), "", "(print)", "")
    row("one WriteFile of the same bytes", ms("write_ms_1000"), "", "the floor", "")
    r = ratio("save_ms_1000", "write_ms_1000")
    row("save / one WriteFile", sprintf("%.2fx", r), "", "at most 3x", judge(r, 3))
    row("one autosave of 1,000 icons", ms("autosave_ms_1000"), "", "(print)", "")
    row("  the save alone, its floor", ms("autosave_save_ms_1000"), "", "the floor", "")
    r = ratio("autosave_ms_1000", "autosave_save_ms_1000")
    row("autosave / save", sprintf("%.2fx", r), "", "(print)", "")
    row("saves caused by a 100-step Ctrl+drag", have["drag_saves_100_steps"] ? v["drag_saves_100_steps"] : "missing", "", "1",
        have["drag_saves_100_steps"] ? (v["drag_saves_100_steps"] == 1 ? "met" : "MISSED") : "missing")
    row("paint floor: blank layered update", ms("paint_ms_floor"), "", "the floor", "")
    split("png ico exe png_caption", keys, " ")
    split("PNG ICO EXE PNG+caption", names, " ")
    for (i = 1; i <= 4; i++) {
      r = ratio("paint_ms_" keys[i], "paint_ms_floor")
      limited = keys[i] == "png" || keys[i] == "ico"
      row("paint " names[i] " / floor (" ms("paint_ms_" keys[i]) ")", sprintf("%.2fx", r), "",
          limited ? "at most 3x" : "(print)", limited ? judge(r, 3) : "")
    }
    row("memory per loaded and painted icon", kb("memory_kb_per_icon"), "", "(print)", "")
    for (i = 1; i <= 4; i++) {
      k = "paint_growth_kb_" keys[i]
      row("memory growth, " v["paints_for_memory"] " paints " names[i], kb(k), "", "under 1024 KB",
          have[k] ? (v[k] < 1024 ? "met" : "MISSED") : "missing")
    }
    row("  of it: as many bare layered updates", kb("paint_growth_kb_bare_update"), "", "(Wine)", "")
    k = "soak_growth_kb"
    row("memory growth, soak of " v["soak_count"] " broadcasts", kb(k), "", "under 2048 KB",
        have[k] ? (v[k] < 2048 ? "met" : "MISSED") : "missing")
    row("  paints during the soak", have["soak_paints"] ? v["soak_paints"] : "missing", "", "", "")
    row("two paints of a 48-pixel icon", ms("hover_ms_two_paints"), "", "the floor", "")
    r = ratio("hover_ms_enter_leave", "hover_ms_two_paints")
    row("hover enter + leave / two paints (" ms("hover_ms_enter_leave") ")", sprintf("%.2fx", r), "",
        "at most 1.25x", judge(r, 1.25))
    k = "hover_growth_kb"
    row("memory growth, " v["hover_cycles_for_memory"] " hover cycles", kb(k), "", "no growth (0 KB)",
        have[k] ? (v[k] <= 0 ? "met" : "MISSED") : "missing")
  }' "$work/figures.txt"
