#!/usr/bin/env bash
# Every benchmark figure in one table, each beside its target: start-up per
# icon with the first paint at 100 to 10,000 icons beside bare windows with one
# blank update each, a drag step with icon snapping at 100 and 10,000 icons,
# save beside the fair floor (temporary file, flush, rename) and one
# WriteFile, one autosave of 1,000 icons against the save, the saves of a
# Ctrl+drag, paint by source against a blank layered update, memory per icon,
# memory growth over 10,000 paints of each source and over the soak, one
# hover enter and leave against two paints, memory growth over 10,000
# hover cycles, and a caption edited by hand among 300 and 1,000 icons loaded
# beside a full rebuild. Runs the scaling, settings, paint, autosave, hover
# and reload benchmarks and the soak under Wine (half an hour and more at five runs a
# scaling row); QUILLET_BUILD=/some/dir builds elsewhere than build/,
# QUILLET_BENCH_RUNS=N sets the runs a scaling row.
#   scripts/bench.sh [SOAK_SEED]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
template=$build/wine-template
work=$(mktemp -d /tmp/quillet-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

quillet_build >/dev/null
"$root/scripts/wine-prefix.sh" "$template"

run_tool() {
  local tool=$1; shift
  echo "running $tool..." >&2
  "$root/scripts/wine-run.sh" "$template" "$build/win32" "$build/win32/tools/$tool.exe" "$@" \
    2> >(grep -v ':fixme:' >&2) | tee "$work/$tool.txt" | grep -v '^bench ' >&2
}
run_tool scaling_bench "${QUILLET_BENCH_RUNS:-5}"
run_tool settings_bench
run_tool paint_bench
run_tool autosave_bench
run_tool hover_bench
run_tool reload_bench
echo "running the soak..." >&2
SOAK_SEED=${1:-9001} SOAK_REPORT=$work/soak.txt \
  "$root/tests/e2e/run-e2e.sh" "$template" "$build/win32" "$root/tests/e2e/soak.e2e" >"$work/soak.log" 2>&1 || \
  { echo "the soak failed: its log follows" >&2; tail -n 40 "$work/soak.log" >&2; }
grep '^soak' "$work/soak.log" >&2 || true

{ grep -h '^bench ' "$work/scaling_bench.txt" "$work/settings_bench.txt" "$work/paint_bench.txt" \
    "$work/autosave_bench.txt" "$work/hover_bench.txt" "$work/reload_bench.txt" | sed 's/^bench //; s/\r$//'
  [ -f "$work/soak.txt" ] && sed 's/^/soak_/; s/=/ /' "$work/soak.txt"; } > "$work/figures.txt"

awk '
  { v[$1] = $2 + 0; have[$1] = 1 }
  function row(what, value, unit, target, verdict) {
    printf "| %-44s | %14s | %-24s | %-7s |\n", what, value, target, verdict
  }
  function ms(k) { return have[k] ? sprintf("%.4f ms", v[k]) : "missing" }
  function ratio(a, b) { return (have[a] && have[b] && v[b] > 0) ? v[a] / v[b] : -1 }
  function judge(r, limit) { return r < 0 ? "missing" : (r <= limit ? "met" : "MISSED") }
  function rx(r) { return r < 0 ? "missing" : sprintf("%.2fx", r) }
  function kb(k) { return have[k] ? sprintf("%.1f KB", v[k]) : "missing" }
  END {
    printf "| %-44s | %14s | %-24s | %-7s |\n", "figure", "measured", "target", "verdict"
    printf "|%s|%s|%s|%s|\n", "----------------------------------------------", "----------------", "--------------------------", "---------"
    split("100 1000 2500 5000 10000", sizes, " ")
    split("100 1,000 2,500 5,000 10,000", labels, " ")
    for (i = 1; i <= 5; i++) {
      row("start-up per icon at " labels[i] " (first paint)", ms("startup_ms_per_icon_" sizes[i]), "", "(print)", "")
      row("  floor: bare window + blank update", ms("startup_bare_ms_per_icon_" sizes[i]), "", "the floor", "")
    }
    if (have["startup_ms_per_icon_2500"])
      row("start-up of 2,500 icons, whole", sprintf("%.2f s", v["startup_ms_per_icon_2500"] * 2.5), "", "(print)", "")
    r = ratio("startup_ms_per_icon_1000", "startup_bare_ms_per_icon_1000")
    row("start-up at 1,000 / floor", rx(r), "", "at most 1.2x", judge(r, 1.2))
    r = ratio("startup_ms_per_icon_10000", "startup_ms_per_icon_1000")
    row("per-icon start-up, 10,000 / 1,000 icons", rx(r), "", "at most 1.15x", judge(r, 1.15))
    r = ratio("startup_bare_ms_per_icon_10000", "startup_bare_ms_per_icon_1000")
    row("  the floor itself, 10,000 / 1,000", rx(r), "", "(Wine)", "")
    for (i = 1; i <= 5; i++) {
      if (!have["drag_step_ms_" sizes[i]]) continue
      row("drag step, icon snapping, " labels[i] " icons", ms("drag_step_ms_" sizes[i]), "", "(print)", "")
    }
    row("  without icon snapping, 100 icons", ms("drag_bare_step_ms_100"), "", "(Wine)", "")
    row("  without icon snapping, 10,000 icons", ms("drag_bare_step_ms_10000"), "", "(Wine)", "")
    r = ratio("drag_step_ms_10000", "drag_step_ms_100")
    row("drag step with snapping, 10,000 / 100", rx(r), "", "at most 1.2x", judge(r, 1.2))
    r = ratio("drag_bare_step_ms_10000", "drag_bare_step_ms_100")
    row("  the step without snapping, 10,000 / 100", rx(r), "", "(Wine)", "")
    r = ratio("drag_step_ms_10000", "drag_bare_step_ms_10000")
    row("  with / without snapping at 10,000", rx(r), "", "(print)", "")
    row("window-to-icon lookup at 1,000 (us)", have["lookup_us_1000"] ? sprintf("%.3f", v["lookup_us_1000"]) : "missing", "", "(print)", "")
    row("window-to-icon lookup at 10,000 (us)", have["lookup_us_10000"] ? sprintf("%.3f", v["lookup_us_10000"]) : "missing", "", "(print)", "")
    row("save of 1,000 icons", ms("save_ms_1000"), "", "(print)", "")
    row("temp file + flush + rename, same bytes", ms("fair_save_floor_ms_1000"), "", "the floor", "")
    row("one WriteFile of the same bytes", ms("write_ms_1000"), "", "(print)", "")
    r = ratio("save_ms_1000", "fair_save_floor_ms_1000")
    row("save / fair floor", rx(r), "", "at most 1.3x", judge(r, 1.3))
    r = ratio("save_ms_1000", "write_ms_1000")
    row("save / one WriteFile", rx(r), "", "(print)", "")
    row("one autosave of 1,000 icons", ms("autosave_ms_1000"), "", "(print)", "")
    row("  the save alone, its floor", ms("autosave_save_ms_1000"), "", "the floor", "")
    r = ratio("autosave_ms_1000", "autosave_save_ms_1000")
    row("autosave / save", rx(r), "", "(print)", "")
    row("saves caused by a 100-step Ctrl+drag", have["drag_saves_100_steps"] ? v["drag_saves_100_steps"] : "missing", "", "1",
        have["drag_saves_100_steps"] ? (v["drag_saves_100_steps"] == 1 ? "met" : "MISSED") : "missing")
    row("hand edit of a caption, 300 icons, loaded", ms("reload_changed_ms_300"), "", "(print)", "")
    row("  full rebuild of 300 icons", ms("reload_rebuild_ms_300"), "", "(print)", "")
    row("hand edit of a caption, 1,000 icons, loaded", ms("reload_changed_ms_1000"), "", "at most 100 ms",
        have["reload_changed_ms_1000"] ? (v["reload_changed_ms_1000"] <= 100 ? "met" : "MISSED") : "missing")
    row("  full rebuild of 1,000 icons", ms("reload_rebuild_ms_1000"), "", "(print)", "")
    row("paint floor: blank layered update", ms("paint_ms_floor"), "", "the floor", "")
    split("png ico exe png_caption", keys, " ")
    split("PNG ICO EXE PNG+caption", names, " ")
    for (i = 1; i <= 4; i++) {
      r = ratio("paint_ms_" keys[i], "paint_ms_floor")
      limit = keys[i] == "png_caption" ? 2.0 : 1.4
      row("paint " names[i] " / floor (" ms("paint_ms_" keys[i]) ")", rx(r), "",
          sprintf("at most %.1fx", limit), judge(r, limit))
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
