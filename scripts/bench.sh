#!/usr/bin/env bash
# Every benchmark figure in one table, each beside its target and with its
# verdict: met, MISSED, or SPOILED with the reason when it could not be
# measured as asked (a tool failed, a settings file changed under a run,
# fewer samples than asked, a counter this build lacks). Figures without a
# target are printed for their own sake.
#
# Every figure is a ratio against a floor measured in the same run, the two
# sides taking turns, the median of several runs:
#  - start-up to the last icon drawn, korvane.exe with the plugin beside a
#    minimal program making the same windows from the same pictures, both
#    fresh processes (scripts/bench-startup.sh); with it the memory per icon
#    (also in processes of the plugin alone, icon_memory_bench),
#    a start of 100 icons with 1,024-pixel pictures (the shell's longest
#    gap between two messages, the wall time, the memory) and the plugin's
#    wakeups, context switches and CPU when idle;
#  - a Ctrl+drag step among 100, 1,000 and 10,000 icons beside a bare window
#    moved among them (one never drawn, and one drawn once that lies where the
#    moved icon lies), and the same icon with a bare procedure; the
#    window-to-icon lookup;
#  - save beside a temporary file flushed and renamed with the backup kept,
#    and the autosave; a hand edit and a style change at 1,000 icons, the
#    change beside its layered updates alone;
#  - a repaint with the picture kept beside one ready layered update, a
#    repaint after the picture changed beside decode + draw + present, a
#    hover enter and leave beside one kept repaint; the picture files opened;
#  - memory growth over 10,000 paints, 10,000 hover cycles and the soak.
# The tools run in folders of their own, in QUILLET_BENCH_LANES (3) lanes side
# by side. Knobs: QUILLET_BENCH_RUNS (5) runs of each compared figure,
# QUILLET_BENCH_IDLE_S (20) seconds of each idle run (60 for a minute),
# QUILLET_BENCH_LARGEST (10000) the largest set of the drag rows,
# QUILLET_BENCH_SOAK (1; 0 leaves the soak out); QUILLET_BUILD=/some/dir
# builds elsewhere than build/. QUILLET_BENCH_KEEP=1 keeps the tools' outputs
# and says where; QUILLET_BENCH_FROM=FOLDER prints the table of such a kept
# folder again without running anything. About 12 minutes with the defaults.
#   scripts/bench.sh [SOAK_SEED]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
template=$build/wine-template
runs=${QUILLET_BENCH_RUNS:-5}
idle_seconds=${QUILLET_BENCH_IDLE_S:-20}
largest=${QUILLET_BENCH_LARGEST:-10000}
lanes=${QUILLET_BENCH_LANES:-3}
with_soak=${QUILLET_BENCH_SOAK:-1}
began=$(date +%s)
if [ -n "${QUILLET_BENCH_FROM:-}" ]; then
  work=$QUILLET_BENCH_FROM
  lanes=0
elif [ "${QUILLET_BENCH_KEEP:-0}" = 1 ]; then
  work=$(mktemp -d /tmp/quillet-bench.XXXXXX)
  trap 'echo "kept $work" >&2' EXIT
else
  work=$(mktemp -d /tmp/quillet-bench.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi

if [ -z "${QUILLET_BENCH_FROM:-}" ]; then
  quillet_build >/dev/null || { echo "the build failed" >&2; exit 1; }
  "$root/scripts/wine-prefix.sh" "$template" || exit 1
fi

# run_tool NAME [ARGS...]: one tool in a private run folder of its own; its
# output in work/NAME.txt, its exit status in work/NAME.status.
run_tool() {
  local tool=$1; shift
  echo "running $tool..." >&2
  "$root/scripts/wine-run.sh" "$template" "$build/win32" "$build/win32/tools/$tool.exe" "$@" \
    > "$work/$tool.txt" 2> >(grep -v ':fixme:' > "$work/$tool.err")
  echo $? > "$work/$tool.status"
}
run_startup() {
  echo "running the start-up runs..." >&2
  "$root/scripts/bench-startup.sh" "$runs" "$idle_seconds" > "$work/startup.txt" 2> "$work/startup.err"
  echo $? > "$work/startup.status"
}
run_soak() {
  [ "$with_soak" = 1 ] || { echo "spoiled soak_growth_kb left out (QUILLET_BENCH_SOAK=0)" > "$work/soak.txt"; echo 0 > "$work/soak.status"; return; }
  echo "running the soak..." >&2
  SOAK_SEED=${1:-9001} SOAK_REPORT=$work/soak.report \
    "$root/tests/e2e/run-e2e.sh" "$template" "$build/win32" "$root/tests/e2e/soak.e2e" > "$work/soak.log" 2>&1
  echo $? > "$work/soak.status"
  [ -f "$work/soak.report" ] && sed 's/^/bench soak_/; s/=/ /' "$work/soak.report" > "$work/soak.txt"
}
# Each lane about ten minutes on a busy machine: the start-up runs and the
# memory per icon, about five each; the drag rows, about six (most of it
# making 10,000 icons), then the saves and the hover, three together; paint,
# reload and the soak, about three each.
lane_a() { run_startup; run_tool icon_memory_bench "$runs"; }
lane_b() { run_tool scaling_bench "$runs" "$largest"; run_tool settings_bench; run_tool autosave_bench; run_tool hover_bench; }
lane_c() { run_tool paint_bench; run_tool reload_bench; run_soak "$@"; }
if [ -n "${QUILLET_BENCH_FROM:-}" ]; then
  :
elif [ "$lanes" -ge 3 ]; then
  lane_a & lane_b & lane_c "$@" & wait
elif [ "$lanes" = 2 ]; then
  lane_a & { lane_b; lane_c "$@"; } & wait
else
  lane_a; lane_b; lane_c "$@"
fi

# The figures, each marked with its tool; a tool that failed, with its reason.
for tool in startup icon_memory_bench scaling_bench settings_bench autosave_bench hover_bench paint_bench reload_bench soak; do
  status=$(cat "$work/$tool.status" 2>/dev/null || echo "never ran")
  [ "$status" = 0 ] || echo "failed $tool $( [ "$status" = "never ran" ] && echo "never ran" || echo "exit $status")"
  [ -f "$work/$tool.txt" ] && tr -d '\r' < "$work/$tool.txt" | awk -v t="$tool" '
    $1 == "bench" { print $1, t, $2, $3 }
    $1 == "spoiled" { reason = $0; sub(/^spoiled +[^ ]+ +/, "", reason); print $1, t, $2, reason }'
done > "$work/figures.txt"
for tool in startup icon_memory_bench scaling_bench settings_bench autosave_bench hover_bench paint_bench reload_bench; do
  if [ "$(cat "$work/$tool.status" 2>/dev/null)" != 0 ]; then
    echo "--- $tool failed; the end of its output:" >&2
    tail -n 15 "$work/$tool.txt" "$work/$tool.err" >&2 2>/dev/null
  fi
done
[ "$(cat "$work/soak.status" 2>/dev/null)" = 0 ] || { echo "--- the soak failed; the end of its log:" >&2; tail -n 30 "$work/soak.log" >&2; }
took=$(( $(date +%s) - began ))
[ -n "${QUILLET_BENCH_FROM:-}" ] && took=$(cat "$work/took" 2>/dev/null || echo 0)
echo "$took" > "$work/took"

awk -v runs="$runs" -v idle="$idle_seconds" -v took="$took" -v lanes="$lanes" '
  $1 == "failed" { reason = $0; sub(/^failed [^ ]+ /, "", reason); failed[$2] = reason; next }
  $1 == "bench" { v[$3] = $4 + 0; have[$3] = 1; next }
  $1 == "spoiled" { reason = $0; sub(/^spoiled [^ ]+ [^ ]+ /, "", reason); why[$3] = reason; next }
  function line(what, value, target, verdict) {
    printf "| %-52s | %-30s | %-18s | %-8s |\n", what, value, target, verdict
  }
  # Why the figures of KEYS (blank-separated), from TOOL, cannot be given; "" when they can.
  function spoiled(tool, keys,   n, k, i) {
    n = split(keys, k, " ")
    for (i = 1; i <= n; i++) if (k[i] in why) return "SPOILED: " why[k[i]]
    for (i = 1; i <= n; i++) if (!have[k[i]]) return "SPOILED: " ((tool in failed) ? tool " failed (" failed[tool] ")" : "no figure " k[i])
    return ""
  }
  function say(what, tool, keys, value, target, verdict,   s) {
    s = spoiled(tool, keys)
    if (s != "") line(what, s, target, "SPOILED"); else line(what, value, target, verdict)
  }
  function verdict(ok) { return ok ? "met" : "MISSED" }
  function ms(k) { return sprintf("%.3f ms", v[k]) }
  # A ratio row: A over B at most LIMIT (0: no target).
  # A floor that measured 0 (below the tick of its clock, say) gives no ratio, and
  # no verdict either.
  function ratio(what, tool, a, b, limit, unit,   r, shown) {
    if (have[a] && have[b] && v[b] <= 0 && spoiled(tool, a " " b) == "") {
      shown = sprintf("no ratio (%s / %s)", fmt(a, unit), fmt(b, unit))
      if (limit > 0) line(what, "SPOILED: the floor measured 0, " shown, sprintf("at most %.1fx", limit), "SPOILED")
      else line(what, shown, "(print)", "")
      return
    }
    r = (have[a] && have[b] && v[b] > 0) ? v[a] / v[b] : 0
    shown = sprintf("%.2fx (%s / %s)", r, fmt(a, unit), fmt(b, unit))
    say(what, tool, a " " b, shown, limit > 0 ? sprintf("at most %.1fx", limit) : "(print)",
        limit > 0 ? verdict(r <= limit) : "")
  }
  function fmt(k, unit) {
    if (unit == "s") return sprintf("%.2f s", v[k])
    if (unit == "kb") return sprintf("%.0f KB", v[k])
    if (unit == "b") return sprintf("%.0f B", v[k])
    if (unit == "us") return sprintf("%.3f us", v[k])
    if (unit == "n") return sprintf("%g", v[k])
    return ms(k)
  }
  # A value row: K at most LIMIT (LIMIT < 0: no target).
  function value(what, tool, k, unit, limit, target) {
    say(what, tool, k, fmt(k, unit), limit >= 0 ? target : "(print)", limit >= 0 ? verdict(v[k] <= limit) : "")
  }
  # A style change row with its target, the layered updates alone beside it and
  # the ratio; 1 when both are above the target: the miss is then the cost of Wine itself.
  function restyle(what, updates, over, change, presents) {
    value(what, "reload_bench", change, "ms", 1500, "at most 1,500 ms")
    value(updates, "reload_bench", presents, "ms", -1, "")
    ratio(over, "reload_bench", change, presents, 0, "ms")
    return spoiled("reload_bench", change " " presents) == "" && v[change] > 1500 && v[presents] > 1500
  }
  END {
    if (have["idle_seconds"]) idle = v["idle_seconds"]
    if (have["startup_runs"]) runs = v["startup_runs"]
    line("figure", "measured", "target", "verdict")
    printf "|%s|%s|%s|%s|\n", "------------------------------------------------------", "--------------------------------", "--------------------", "----------"
    split("100 1000", n, " "); split("100 1,000", label, " ")
    for (i = 1; i <= 2; i++) {
      ratio("start-up to last icon drawn, " label[i] " icons / minimal", "startup",
            "startup_s_" n[i], "startup_floor_s_" n[i], 1.3, "s")
    }
    # Memory per icon, fresh processes: (1,000 icons - none) / 1,000.
    keys = "startup_s_1000_memory_kb startup_s_0_memory_kb startup_bare_s_1000_memory_kb startup_bare_s_0_memory_kb"
    if (spoiled("startup", keys) == "" && !("startup_s_1000" in why) && !("startup_s_0" in why) &&
        !("startup_bare_s_1000" in why) && !("startup_bare_s_0" in why)) {
      ours = (v["startup_s_1000_memory_kb"] - v["startup_s_0_memory_kb"]) / 1000
      bare = (v["startup_bare_s_1000_memory_kb"] - v["startup_bare_s_0_memory_kb"]) / 1000
      r = bare > 0 ? ours / bare : 0
      line("memory per icon, fresh process / bare layered window", sprintf("%.2fx (%.1f KB / %.1f KB)", r, ours, bare),
           "at most 1.5x", verdict(r > 0 && r <= 1.5))
      # The minimal program that shows the same pictures and keeps them
      # decoded, from the same start with no window.
      if (have["startup_floor_s_1000_memory_kb"] && !("startup_floor_s_1000" in why) && bare > 0) {
        pictured = (v["startup_floor_s_1000_memory_kb"] - v["startup_bare_s_0_memory_kb"]) / 1000
        line("  minimal program, same pictures / bare window", sprintf("%.2fx (%.1f KB / %.1f KB)", pictured / bare, pictured, bare), "(print)", "")
        line("  fresh process / that minimal program", sprintf("%.2fx (%.1f KB / %.1f KB)", pictured > 0 ? ours / pictured : 0, ours, pictured), "(print)", "")
        if (r > 1.5 && pictured >= ours) memory_note = sprintf("%.1f KB", pictured)
      }
    } else {
      s = spoiled("startup", keys)
      for (k in why) if (k ~ /^startup_(s|bare_s)_(0|1000)$/) s = "SPOILED: " why[k]
      line("memory per icon, fresh process / bare layered window", s, "at most 1.5x", "SPOILED")
    }
    ratio("  the same in a process of the plugin alone", "icon_memory_bench", "fresh_icon_bytes_per_icon", "fresh_bare_bytes_per_icon", 1.5, "b")
    ratio("  and with the parse of the settings file", "icon_memory_bench", "fresh_icon_with_parse_bytes_per_icon", "fresh_bare_bytes_per_icon", 0, "b")
    value("start of 100 icons, 1,024-px pictures: longest gap", "startup", "big_gap_ms", "ms", 100, "at most 100 ms")
    value("  its wall time to the last picture shown", "startup", "big_shown_s", "s", 5, "at most 5 s")
    value("  its wall time to every icon drawn once", "startup", "big_start_s", "s", -1, "")
    value("  its memory", "startup", "big_start_s_memory_kb", "kb", -1, "")
    value("  the minimal program, same pictures, wall time", "startup", "big_floor_s", "s", -1, "")
    for (i = 1; i <= 2; i++) {
      k = "idle_" n[i] "_wakeups_per_s"
      say("plugin wakeups per s, idle " idle " s, " label[i] " icons", "startup", k,
          sprintf("%.3f", v[k]), "0", verdict(v[k] == 0))
      ratio("  context switches per s / minimal program idle", "startup",
            "idle_" n[i] "_switches_per_s", "idle_floor_" n[i] "_switches_per_s", 0, "n")
      ratio("  CPU ms per idle minute / minimal program", "startup",
            "idle_" n[i] "_cpu_ms_per_min", "idle_floor_" n[i] "_cpu_ms_per_min", 0, "n")
      if (n[i] != 1000) continue
      # The pointer rests on an icon at 1,000: what Wine does for leave tracking.
      k = "idle_1000_tracking_per_s"
      say("  of them pointer tracking (WM_SYSTIMER, hover)", "startup", k, sprintf("%.3f", v[k]), "(print)", "")
      k = "idle_off_1000_wakeups_per_s"
      say("  the same process, pointer off every icon", "startup", k, sprintf("%.3f", v[k]), "0", verdict(v[k] == 0))
      k = "idle_floor_tracking_1000_wakeups_per_s"
      say("  minimal program asking TME_LEAVE, pointer on it", "startup", k " idle_floor_tracking_1000_tracking_per_s",
          sprintf("%.3f (%.3f tracking)", v[k], v["idle_floor_tracking_1000_tracking_per_s"]), "(print)", "")
      if (spoiled("startup", "idle_1000_wakeups_per_s idle_1000_tracking_per_s idle_off_1000_wakeups_per_s idle_floor_tracking_1000_wakeups_per_s idle_floor_tracking_1000_tracking_per_s") == "" &&
          v["idle_1000_wakeups_per_s"] > 0 && v["idle_1000_tracking_per_s"] == v["idle_1000_wakeups_per_s"] &&
          v["idle_off_1000_wakeups_per_s"] == 0 && v["idle_floor_tracking_1000_wakeups_per_s"] > 0)
        wine_leave_note = 1
    }
    ratio("kept repaint, PNG / one ready layered update", "paint_bench", "paint_ms_png", "paint_ms_floor", 1.2, "ms")
    ratio("kept repaint, ICO / one ready layered update", "paint_bench", "paint_ms_ico", "paint_ms_floor", 1.2, "ms")
    ratio("kept repaint, EXE / one ready layered update", "paint_bench", "paint_ms_exe", "paint_ms_floor", 1.2, "ms")
    ratio("kept repaint, PNG + caption / ready update", "paint_bench", "paint_ms_png_caption", "paint_ms_floor", 2.0, "ms")
    ratio("repaint, PNG changed / decode + draw + present", "paint_bench", "paint_changed_ms_png", "paint_changed_floor_ms_png", 0, "ms")
    ratio("repaint, ICO changed / decode + draw + present", "paint_bench", "paint_changed_ms_ico", "paint_changed_floor_ms_ico", 0, "ms")
    ratio("hover enter + leave / one kept repaint", "hover_bench", "hover_ms_enter_leave", "hover_ms_kept_paint", 2.2, "ms")
    ratio("  of it the pointer tracking (TrackMouseEvent)", "hover_bench", "hover_ms_track_pointer", "hover_ms_kept_paint", 0, "ms")
    ratio("  a minimal window, enter + leave / one kept repaint", "hover_bench", "hover_ms_minimal_enter_leave", "hover_ms_kept_paint", 0, "ms")
    ratio("  hover enter + leave / the minimal window", "hover_bench", "hover_ms_enter_leave", "hover_ms_minimal_enter_leave", 0, "ms")
    if (spoiled("hover_bench", "hover_ms_enter_leave hover_ms_kept_paint hover_ms_minimal_enter_leave") == "" &&
        v["hover_ms_kept_paint"] > 0 && v["hover_ms_enter_leave"] / v["hover_ms_kept_paint"] > 2.2 &&
        v["hover_ms_minimal_enter_leave"] / v["hover_ms_kept_paint"] > 2.2)
      wine_hover_note = 1
    value("picture files opened, 1,000 hover pairs", "hover_bench", "files_opened_1000_hovers", "n", 0, "0")
    value("picture files opened, a style change", "reload_bench", "files_opened_style_change", "n", 0, "0")
    k = "files_opened_100_icons_one_picture"
    say("picture files opened, 100 icons of one picture", "reload_bench", k, fmt(k, "n"), "1", verdict(v[k] == 1))
    wine_restyle_note = restyle("style change at 1,000 icons, to the last repaint",
                                "  its 1,000 layered updates alone, frames ready",
                                "  the style change / its layered updates alone",
                                "style_change_ms_1000", "style_change_presents_ms_1000")
    wine_first_restyle_note = restyle("  the first style change after the start (one run)",
                                      "  the first layered updates after a start (one run)",
                                      "  the first style change / the first updates alone",
                                      "style_change_first_ms_1000", "style_change_first_presents_ms_1000")
    value("hand edit of a caption, 1,000 icons, loaded", "reload_bench", "reload_changed_ms_1000", "ms", 100, "at most 100 ms")
    value("  full rebuild of 1,000 icons", "reload_bench", "reload_rebuild_ms_1000", "ms", -1, "")
    value("hand edit of a caption, 300 icons, loaded", "reload_bench", "reload_changed_ms_300", "ms", -1, "")
    ratio("save of 1,000 icons / temp + flush + backup + rename", "settings_bench", "save_ms_1000", "fair_save_floor_ms_1000", 1.3, "ms")
    ratio("save of a change, 1,000 icons / the same floor", "settings_bench", "changing_save_ms_1000", "fair_save_floor_ms_1000", 1.3, "ms")
    ratio("  save / one WriteFile of the same bytes", "settings_bench", "save_ms_1000", "write_ms_1000", 0, "ms")
    # The floor with the formatting of the text and the held read of the file
    # it replaces, which a save that never writes over unread bytes does: when
    # that floor alone is above the target, so is any such save.
    ratio("  floor formatting, reading what it replaces / floor", "settings_bench", "guarded_save_floor_ms_1000", "fair_save_floor_ms_1000", 0, "ms")
    ratio("  save / that floor", "settings_bench", "save_ms_1000", "guarded_save_floor_ms_1000", 0, "ms")
    k = "save_ms_1000 fair_save_floor_ms_1000 guarded_save_floor_ms_1000"
    if (spoiled("settings_bench", k) == "" && v["fair_save_floor_ms_1000"] > 0 &&
        v["save_ms_1000"] / v["fair_save_floor_ms_1000"] > 1.3 &&
        v["guarded_save_floor_ms_1000"] / v["fair_save_floor_ms_1000"] > 1.3)
      guarded_save_note = sprintf("%.2fx", v["guarded_save_floor_ms_1000"] / v["fair_save_floor_ms_1000"])
    ratio("  the floor beside the watched settings file / floor", "settings_bench", "fair_save_floor_watched_ms_1000", "fair_save_floor_ms_1000", 0, "ms")
    ratio("one autosave of 1,000 icons / the save alone", "autosave_bench", "autosave_ms_1000", "autosave_save_ms_1000", 0, "ms")
    k = "drag_saves_100_steps"
    say("saves caused by a 100-step Ctrl+drag", "autosave_bench", k, fmt(k, "n"), "1", verdict(v[k] == 1))
    split("100 1000 10000", d, " "); split("100 1,000 10,000", dl, " ")
    for (i = 1; i <= 3; i++) {
      ratio("drag step, snapping, " dl[i] " icons / bare window", "scaling_bench", "drag_step_ms_" d[i], "drag_bare_step_ms_" d[i], 0, "ms")
    }
    ratio("drag step with snapping, 10,000 / 100 icons", "scaling_bench", "drag_step_ms_10000", "drag_step_ms_100", 1.2, "ms")
    ratio("  the bare window, never drawn, 10,000 / 100 icons", "scaling_bench", "drag_bare_step_ms_10000", "drag_bare_step_ms_100", 0, "ms")
    # The floor of the moved icon: a bare window drawn once that lies where
    # icon 0 lies (below every icon), and icon 0 itself with the procedure of a
    # bare window. Their growth is what Wine and the X server charge for a move
    # among more windows; the last row is the growth left to the plugin, each
    # side timed beside its floor in the same set.
    ratio("  drawn bare window below the icons, 10,000 / 100", "scaling_bench", "drag_bare_below_step_ms_10000", "drag_bare_below_step_ms_100", 0, "ms")
    ratio("  icon 0 with a bare procedure, 10,000 / 100", "scaling_bench", "drag_plain_procedure_step_ms_10000", "drag_plain_procedure_step_ms_100", 0, "ms")
    ratio("  the same icon, snapping off, 10,000 / 100 icons", "scaling_bench", "drag_unsnapped_step_ms_10000", "drag_unsnapped_step_ms_100", 0, "ms")
    k = "drag_step_ms_10000 drag_bare_below_step_ms_10000 drag_step_ms_100 drag_bare_below_step_ms_100"
    if (spoiled("scaling_bench", k) == "" && v["drag_bare_below_step_ms_10000"] > 0 && v["drag_bare_below_step_ms_100"] > 0) {
      a = v["drag_step_ms_10000"] / v["drag_bare_below_step_ms_10000"]
      b = v["drag_step_ms_100"] / v["drag_bare_below_step_ms_100"]
      line("  step / drawn bare below, at 10,000 over at 100", sprintf("%.2fx (%.2fx / %.2fx)", b > 0 ? a / b : 0, a, b), "(print)", "")
      dragOurs = v["drag_step_ms_10000"] / v["drag_step_ms_100"]
      dragFloor = v["drag_bare_below_step_ms_10000"] / v["drag_bare_below_step_ms_100"]
      if (dragOurs > 1.2 && dragFloor >= dragOurs) wine_drag_note = sprintf("%.2fx", dragFloor)
    } else {
      say("  step / drawn bare below, at 10,000 over at 100", "scaling_bench", k, "", "(print)", "")
    }
    ratio("  the snapping alone, no window moved, 10,000 / 100", "scaling_bench", "snap_only_us_10000", "snap_only_us_100", 0, "us")
    value("  the first snapping step of a move, 10,000 icons", "scaling_bench", "drag_first_step_ms_10000", "ms", -1, "")
    # A step that snaps to where the step before it ended does not move the
    # window, which is cheaper under Wine: a dense crowd does that often.
    say("  steps snapping held in place, 100 / 10,000 icons", "scaling_bench", "drag_unmoved_steps_100 drag_unmoved_steps_10000",
        sprintf("%g / %g of 400", v["drag_unmoved_steps_100"], v["drag_unmoved_steps_10000"]), "(print)", "")
    value("window-to-icon lookup at 10,000 icons", "scaling_bench", "lookup_us_10000", "us", -1, "")
    split("png ico exe png_caption changing_png changing_ico", pk, " ")
    split("PNG ICO EXE PNG+caption PNG-changing ICO-changing", pn, " ")
    for (i = 1; i <= 6; i++) {
      value("memory growth, 10,000 paints, " pn[i], "paint_bench", "paint_growth_kb_" pk[i], "kb", 1023, "under 1024 KB")
    }
    value("memory growth, 10,000 hover cycles", "hover_bench", "hover_growth_kb", "kb", 0, "0 KB")
    value("memory growth, soak of 10,000 broadcasts", "soak", "soak_growth_kb", "kb", 2047, "under 2048 KB")
    if (wine_leave_note) {
      printf "\nThe idle row at 1,000 icons is MISSED by Wine: the pointer rests on an icon there, and every\n"
      printf "wakeup is Wine polling the leave tracking (TrackMouseEvent) the icon asked for its highlight\n"
      printf "(its WM_SYSTIMER, and the hover message it posts once);\n"
      printf "the same icons with the pointer off them have none, and a minimal window that asks for leave\n"
      printf "tracking with the pointer on it is woken as often. Windows tells a leave without polling.\n"
    }
    if (wine_hover_note) {
      printf "\nThe hover row is MISSED by Wine: a minimal window that asks for the same pointer tracking and\n"
      printf "presents one of two ready frames at the enter and at the leave takes more than 2.2 kept repaints\n"
      printf "too: two layered updates are two repaints by themselves, and at each TrackMouseEvent Wine asks\n"
      printf "the X server where the pointer is.\n"
    }
    if (wine_restyle_note) {
      printf "\nThe style change row is MISSED by Wine: the 1,000 layered updates of the same windows with the\n"
      printf "same frames ready take more than 1,500 ms by themselves.\n"
    }
    if (wine_first_restyle_note) {
      printf "\nThe first style change after the start is MISSED by Wine: the first 1,000 layered updates of\n"
      printf "the windows after their first, with the frames ready, take more than 1,500 ms by themselves\n"
      printf "(a fresh start of the same icons, no style change).\n"
    }
    if (memory_note != "") {
      printf "\nThe memory row is MISSED against a window that shows no picture: the minimal program that\n"
      printf "shows the same pictures and keeps each decoded, as the plugin keeps its picture layers (so\n"
      printf "that a style change or a hover opens no file), takes %s an icon, as much as the plugin or more.\n", memory_note
    }
    if (guarded_save_note != "") {
      printf "\nThe save rows are MISSED by what the save owes the file it replaces: the same floor, formatting\n"
      printf "the text from the icons and reading the old file whole while holding it (so that no bytes the\n"
      printf "plugin has not read are written over), takes %s the floor by itself. A save of a change also\n", guarded_save_note
      printf "keeps the version it replaces in the history, for Undo.\n"
    }
    if (wine_drag_note != "") {
      printf "\nThe drag row at 10,000 icons is MISSED by Wine: a bare window drawn once, lying where the\n"
      printf "moved icon lies (below every icon, in Wine'\''s order and on the X server), grows %s from 100 to\n", wine_drag_note
      printf "10,000 icons by itself, as much as the icon does or more, and so does the icon'\''s own window\n"
      printf "with a bare procedure. A window never drawn is not on the X server and is moved for less.\n"
    }
    printf "\n%d runs a compared figure (QUILLET_BENCH_RUNS), drag rows in %d rounds; idle runs %d s each\n", runs, runs, idle
    printf "(QUILLET_BENCH_IDLE_S; the issue asks 60 s, shortened to keep the table within 15 minutes);\n"
    printf "tools in %s lanes side by side; the whole table took %d min %02d s.\n", lanes ? lanes : "(kept)", took / 60, took % 60
  }' "$work/figures.txt"
