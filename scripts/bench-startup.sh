#!/usr/bin/env bash
# The plugin in the stand-in shell beside the least a program can do for the
# same windows (tests/tools/startup_floor_win.cpp), both as fresh processes
# taking turns, each run in a folder of its own:
#  - start-up at 100 and 1,000 icons, each with a picture file of its own
#    (48 px, PNG and ICO by turns), from the launch until the last icon window
#    has had its first layered update, and the memory of the process then;
#  - memory per icon: (1,000 icons - none) / 1,000, beside bare layered
#    windows of the same edge with one blank update each; with the start of
#    no icons, the shell's own start without the plugin and the longest gap
#    of each until its first script line, to tell the shell's part;
#  - a start of 100 icons with pictures of 1,024 px: the longest time between
#    two messages the shell's thread took until the pictures had all shown,
#    the wall time until every icon had its first update and until the last
#    update of all, the memory;
#  - idle: what woke the plugin over IDLE_SECONDS at 100 and 1,000 icons, the
#    process's context switches and CPU beside the minimal program idle with
#    the same windows; at 1,000, where an icon lies under the pointer, also the
#    same process idle with the pointer moved off every icon and the minimal
#    program with its windows asking for leave tracking, with the pointer
#    tracking among the wakeups of each.
# Prints "bench NAME VALUE" lines, and "spoiled NAME WHY" for a figure that
# could not be measured as asked (a run failed, or fewer samples than RUNS).
# Memory of the empty sides and of the bare windows is taken in the first
# three runs only (it hardly moves between runs). A first Wine start that no
# figure takes goes before the runs.
#   scripts/bench-startup.sh [RUNS [IDLE_SECONDS]]     (defaults 5 and 20)
set -uo pipefail
. "$(dirname "$0")/lib.sh"
runs=${1:-5}
idle_seconds=${2:-20}
memory_runs=$(( runs < 3 ? runs : 3 ))
win32=$build/win32
[ -e "$win32/korvane.exe" ] && [ -e "$win32/tools/startup_floor.exe" ] || {
  echo "spoiled startup the build has no korvane.exe or startup_floor.exe"; exit 1; }
start_private_run "$build/wine-template" bench-startup 1280x800x24 || exit 1
border=3  # bevelWidth 2 + borderWidth 1 of the light style
size=48

winpath() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }

# pictures NAME COUNT SIZE [--png]: a folder of pictures and the floor's list.
pictures() {
  local dir=$run_dir/$1 i=0 path
  python3 "$root/tests/tools/make_pictures.py" "$dir" "$2" "$3" ${4:-} > "$dir.paths" || return 1
  : > "$dir.rc"; : > "$dir.list"
  while read -r path; do
    i=$((i + 1))
    local x=$(( (i * 37) % 1200 )) y=$(( (i * 53) % 700 )) w
    w=$(winpath "$path")
    printf 'quillet.icon%d.cmd: %s\r\nquillet.icon%d.ico: %s\r\nquillet.icon%d.size: %d\r\nquillet.icon%d.x: %d\r\nquillet.icon%d.y: %d\r\n' \
      "$i" "$w" "$i" "$w" "$i" "$size" "$i" "$x" "$i" "$y" >> "$dir.rc"
    printf '%d %d %d %s\r\n' "$x" "$y" $((size + 2 * border)) "$w" >> "$dir.list"
  done < "$dir.paths"
}

now_us() { date +%s%6N; }

# A fresh folder for one run.
serial=0
fresh_folder() {
  serial=$((serial + 1))
  folder=$run_dir/run-$serial-$1
  mkdir -p "$folder"
}

# plugin_run TAG RCFILE SCRIPT [--alone]: korvane.exe with the plugin, a copy
# of RCFILE as its settings and the script's lines (";" between them); with
# --alone the shell runs without the plugin. Sets folder, out, started and
# run_pid.
plugin_run() {
  local tag=$1 rc=$2 script=$3 plugin=(--plugin quillet.dll)
  [ "${4:-}" = --alone ] && plugin=()
  fresh_folder "$tag"
  cp "$win32/korvane.exe" "$win32/quillet.dll" "$root/samples/styles/light.style" "$folder/"
  [ -n "$rc" ] && cp "$rc" "$folder/quillet.rc"
  tr ';' '\n' <<<"$script" | sed 's/^ *//; s/$/\r/' > "$folder/script.txt"
  out=$folder/out.txt
  started=$(now_us)
  (cd "$folder" && exec timeout 300 wine korvane.exe --style "$(winpath "$folder/light.style")" \
     "${plugin[@]}" --script "$(winpath "$folder/script.txt")" --out "$(winpath "$out")" \
     >"$folder/wine.log" 2>&1) &
  run_pid=$!
}

# floor_run TAG LIST [ARGS...]: the minimal program; sets the same.
floor_run() {
  local tag=$1 list=$2; shift 2
  fresh_folder "$tag"
  cp "$win32/tools/startup_floor.exe" "$folder/"
  out=$folder/out.txt
  started=$(now_us)
  (cd "$folder" && exec timeout 300 wine startup_floor.exe "$(winpath "$list")" "$border" "$@" \
     >"$out" 2>"$folder/wine.log") &
  run_pid=$!
}

finish_run() { wait "$run_pid"; status=$?; }

# field OUT PREFIX KEY: the number after KEY= (or after PREFIX alone) on the
# first line of OUT that starts with PREFIX.
field() {
  tr -d '\r' < "$1" | awk -v p="$2" -v k="$3" '
    $1 == p { if (k == "") { print $2; exit }
              for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == k) { print kv[2]; exit } } }'
}

# Appends a sample to the file of a figure when the run went well.
samples=$run_dir/samples
mkdir -p "$samples"
sample() { echo "$2" >> "$samples/$1"; }
failure() { echo "$1" >> "$samples/$1.failed"; echo "  $1: $2" >&2; }

# The start-up of one side: seconds from the launch to the clock line.
startup_sample() {
  local name=$1 clock
  finish_run
  clock=$(field "$out" clock "")
  if [ "$status" != 0 ] || [ -z "$clock" ] || grep -q '^error' "$out"; then
    failure "$name" "status $status, $(grep -m1 '^error' "$out" || echo 'no clock line') in $folder"
    return 1
  fi
  sample "$name" "$(awk -v a="$started" -v b="$clock" 'BEGIN { printf "%.4f", (b - a) / 1e6 }')"
  sample "${name}_memory_kb" "$(( $(field "$out" memory pagefile) / 1024 ))"
}

echo "making pictures..." >&2
pictures pics100 100 "$size" && pictures pics1000 1000 "$size" && pictures big100 100 1024 --png || {
  echo "spoiled startup the pictures could not be made"; exit 1; }
: > "$run_dir/empty.rc"; : > "$run_dir/empty.list"
# The floor's list of 1,000 bare windows: the same places and edges.
sed 's/ Z:.*$/\r/' "$run_dir/pics1000.list" > "$run_dir/bare1000.list"

drawn_script() { echo "waitdrawn $1 120000; gaps; clock; memory; quit"; }

# The first Wine process of a prefix also starts Wine's own server and
# services: a start that no figure takes pays for that, so that it lands on
# neither side (the plugin's side would otherwise pay it in the first run).
floor_run warmup "$run_dir/empty.list" --blank
finish_run

for ((r = 1; r <= runs; r++)); do
  echo "start-up run $r of $runs..." >&2
  for n in 100 1000; do
    # The two sides take turns going first.
    for side in $( ((r % 2)) && echo "plugin floor" || echo "floor plugin"); do
      if [ "$side" = plugin ]; then
        plugin_run "plugin$n" "$run_dir/pics$n.rc" "$(drawn_script "$n")"
        startup_sample "startup_s_$n"
      else
        floor_run "floor$n" "$run_dir/pics$n.list"
        startup_sample "startup_floor_s_$n"
      fi
    done
  done
  # Memory: the empty sides, and bare windows, in the first memory_runs runs;
  # with them the shell's own start, without the plugin, and the longest gap
  # of each start until its first script line.
  if [ "$r" -le "$memory_runs" ]; then
    plugin_run plugin0 "$run_dir/empty.rc" "gaps; clock; memory; quit"
    startup_sample startup_s_0 && sample start_gap_ms_0 "$(field "$out" gaps longest_ms)"
    plugin_run shell0 "" "gaps; clock; memory; quit" --alone
    startup_sample startup_shell_s_0 && sample start_shell_gap_ms "$(field "$out" gaps longest_ms)"
    floor_run bare1000 "$run_dir/bare1000.list" --blank
    startup_sample startup_bare_s_1000
    floor_run bare0 "$run_dir/empty.list" --blank
    startup_sample startup_bare_s_0
  fi
  # 100 icons of 1,024-pixel pictures: the shell's longest gap.
  for side in $( ((r % 2)) && echo "plugin floor" || echo "floor plugin"); do
    if [ "$side" = plugin ]; then
      # Big pictures may show after a first update of their plate: the run
      # goes on until the layered updates have held still for a second.
      plugin_run big "$run_dir/big100.rc" "waitdrawn 100 120000; clock; waitstill 1000 120000; lastdrawn; gaps; memory; quit"
      if startup_sample big_start_s; then
        sample big_gap_ms "$(field "$out" gaps longest_ms)"
        sample big_shown_s "$(awk -v a="$started" -v b="$(field "$out" lastdrawn clock)" 'BEGIN { printf "%.4f", (b - a) / 1e6 }')"
      fi
    else
      floor_run bigfloor "$run_dir/big100.list"
      startup_sample big_floor_s
    fi
  done
done

# Idle: the Linux side's counts of the process, summed over its threads.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'; }
cpu_ticks() { awk '{ print $14 + $15 }' /proc/"$1"/stat 2>/dev/null || echo 0; }
wait_line() {  # wait_line OUT LINE: until the line shows or the run ended
  local tries=0
  until { tr -d '\r' < "$1" | grep -qx "$2"; } 2>/dev/null; do
    kill -0 "$run_pid" 2>/dev/null || return 1
    tries=$((tries + 1)); [ $tries -gt 3000 ] && return 1
    sleep 0.1
  done
}
# The Wine process of a run: the child of the timeout the run started.
wine_pid() { local child; read -r child _ < /proc/"$run_pid"/task/"$run_pid"/children 2>/dev/null; echo "${child:-$run_pid}"; }
# idle_spell NAME MARK: the counts between the lines "MARK start" and "MARK
# end" of the run under way; spell_NAME holds "SWITCHES TICKS SECONDS".
idle_spell() {
  local name=$1 mark=$2 s0 c0 s1 c1 t0 t1 pid
  unset "spell_$name"
  wait_line "$out" "$mark start" || return
  pid=$(wine_pid)
  s0=$(switches "$pid"); c0=$(cpu_ticks "$pid"); t0=$(now_us)
  wait_line "$out" "$mark end" || return
  s1=$(switches "$pid"); c1=$(cpu_ticks "$pid"); t1=$(now_us)
  printf -v "spell_$name" '%s %s %s' $((s1 - s0)) $((c1 - c0)) "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print (b - a) / 1e6 }')"
}
# spell_samples NAME WOKEN: once the run ended, the spell's figures; WOKEN is
# which "woken" line of the shell follows it (0 for the minimal program's
# "wakeups N"). Also the pointer tracking among the wakeups: Wine's system
# timer that polls it (WM_SYSTIMER) and the hover and leave messages it posts.
spell_samples() {
  local name=$1 nth=$2 var="spell_$1" switches ticks seconds
  if [ "$status" != 0 ] || [ -z "${!var:-}" ]; then
    failure "$name" "status $status, the idle marks did not both show in $folder"; return
  fi
  read -r switches ticks seconds <<<"${!var}"
  sample "${name}_switches_per_s" "$(awk -v d="$switches" -v s="$seconds" 'BEGIN { printf "%.2f", d / s }')"
  sample "${name}_cpu_ms_per_min" "$(awk -v d="$ticks" -v t="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN { printf "%.1f", d * 1000 / t * 60 / s }')"
  local counts wakeups tracking
  # The shell's woken line and the wokenby lines after it, or the minimal
  # program's "wakeups N" and "tracking N".
  counts=$(tr -d '\r' < "$out" | awk -v nth="$nth" '
    nth == 0 && $1 == "wakeups" && NF == 2 { w = $2 }
    nth == 0 && $1 == "tracking" { t = $2 }
    $1 == "woken" { n++; if (n == nth) { split($2, kv, "="); w = kv[2]; t = 0 } }
    $1 == "wokenby" && n == nth && nth > 0 && $4 ~ /^message=0x(0118|02A[0-3])$/ { split($NF, kv, "="); t += kv[2] }
    END { if (w != "") print w, t + 0 }')
  [ -n "$counts" ] || return
  read -r wakeups tracking <<<"$counts"
  sample "${name}_wakeups_per_s" "$(awk -v w="$wakeups" -v s="$seconds" 'BEGIN { printf "%.3f", w / s }')"
  sample "${name}_tracking_per_s" "$(awk -v w="$tracking" -v s="$seconds" 'BEGIN { printf "%.3f", w / s }')"
}
# A point of the screen off every window of a list, or nothing: the pointer
# is put there for the spell with no icon under it.
off_every_window() {
  tr -d '\r' < "$1" | awk -v x=1275 -v y=795 '
    { if (x >= $1 && x < $1 + $3 && y >= $2 && y < $2 + $3) hit = 1 } END { if (!hit) print x, y }'
}
idle_ms=$((idle_seconds * 1000))
middle="640 400"  # where the display puts the pointer; the runs after one that moved it need it back
# The pointer stays where the display put it (the middle of the screen): at
# 1,000 icons an icon lies under it, at 100 none does. At 1,000 the same
# process then idles again with the pointer moved off every icon (after the
# icon it left has been repainted), and the minimal program idles with its
# windows asking the system to tell them when the pointer leaves: what Wine
# does while the pointer rests on such a window shows beside the plugin.
for n in 100 1000; do
  echo "idle at $n icons, ${idle_seconds} s a side..." >&2
  script="waitdrawn $n 120000; woken; echo idle start; idle $idle_ms; echo idle end; woken"
  off=
  if [ "$n" = 1000 ]; then
    off=$(off_every_window "$run_dir/pics$n.list")
    [ -n "$off" ] && script="$script; lastdrawn; mouse move $off; waitupdate 20000; waitstill 1000 120000; woken; echo idle off start; idle $idle_ms; echo idle off end; woken; mouse move $middle"
  fi
  plugin_run "idle$n" "$run_dir/pics$n.rc" "$script; quit"
  idle_spell "idle_$n" idle
  [ -n "$off" ] && idle_spell "idle_off_$n" "idle off"
  finish_run
  spell_samples "idle_$n" 2
  [ -n "$off" ] && spell_samples "idle_off_$n" 4
  floor_run "idlefloor$n" "$run_dir/pics$n.list" --idle "$idle_ms"
  idle_spell "idle_floor_$n" idle
  finish_run
  spell_samples "idle_floor_$n" 0
  if [ "$n" = 1000 ]; then
    floor_run "idletrack$n" "$run_dir/pics$n.list" --track-leave --idle "$idle_ms"
    idle_spell "idle_floor_tracking_$n" idle
    finish_run
    spell_samples "idle_floor_tracking_$n" 0
  fi
done

# Medians, and the figures whose samples fell short.
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
for figure in startup_s_100 startup_floor_s_100 startup_s_1000 startup_floor_s_1000 startup_s_0 \
  startup_bare_s_1000 startup_bare_s_0 startup_shell_s_0 start_gap_ms_0 start_shell_gap_ms \
  big_start_s big_shown_s big_floor_s big_gap_ms; do
  have=$( [ -f "$samples/$figure" ] && wc -l < "$samples/$figure" || echo 0)
  asked=$runs
  case $figure in startup_s_0 | startup_bare_s_* | startup_shell_s_0 | start_*gap_ms*) asked=$memory_runs ;; esac
  if [ "$have" -lt "$asked" ]; then
    echo "spoiled $figure $have of $asked runs went well ($( [ -f "$samples/$figure.failed" ] && echo "see the log above" || echo "no sample"))"
  fi
  [ "$have" -gt 0 ] && echo "bench $figure $(median "$samples/$figure")"
  [ -f "$samples/${figure}_memory_kb" ] && echo "bench ${figure}_memory_kb $(median "$samples/${figure}_memory_kb")"
done
echo "bench startup_runs $runs"
echo "bench startup_memory_runs $memory_runs"
echo "bench idle_seconds $idle_seconds"
for n in 100 1000; do
  sides="idle idle_floor"
  [ "$n" = 1000 ] && sides="idle idle_off idle_floor idle_floor_tracking"
  for side in $sides; do
    for what in switches_per_s cpu_ms_per_min wakeups_per_s tracking_per_s; do
      f=$samples/${side}_${n}_$what
      if [ -f "$f" ]; then echo "bench ${side}_${n}_$what $(median "$f")"
      elif [ "$side" = idle_off ] && [ -z "$(off_every_window "$run_dir/pics$n.list")" ]; then
        echo "spoiled ${side}_${n}_$what no point of the screen is off every icon"
      else echo "spoiled ${side}_${n}_$what the idle run failed"; fi
    done
  done
done
exit 0
