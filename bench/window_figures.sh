#!/usr/bin/env bash
# Measures the window program beside two yardsticks, all on one private Xvfb
# with openbox and in the same run, so that the columns share the machine's
# load: `one_label` (the least a Qt Widgets program does to show a ticking
# text: the toolkit's floor) and `xclock -digital -update 1` (a plain Xlib
# clock). Figures: time from start until the window is mapped (starts taken
# in turns, timed by time_to_map.py), resident memory 5 s after start, and
# over an idle period with the windows shown the wake-ups (voluntary context
# switches, per thread) and the processor time of all threads; last, under
# callgrind, the instructions each executes per second of idle ticking.
# Prints Markdown tables.
# Usage: window_figures.sh PATH-TO-kelvaron PATH-TO-one_label [IDLE-SECONDS]
set -euo pipefail
# A private session bus, so nothing the programs start on one outlives the run.
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || exec dbus-run-session -- "$0" "$@"
usage="usage: window_figures.sh PATH-TO-kelvaron PATH-TO-one_label [IDLE-SECONDS]"
program=$(realpath "${1:?$usage}")
one_label=$(realpath "${2:?$usage}")
seconds=${3:-30}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "window_figures: IDLE-SECONDS must be a whole number above 0, not \"$seconds\"" >&2; exit 2; }
for executable in "$program" "$one_label"; do
  [ -x "$executable" ] || { echo "window_figures: $executable is not an executable program" >&2; exit 2; }
done
command -v xclock >/dev/null || { echo "window_figures: xclock is missing (Debian package x11-apps)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "window_figures: python3 is missing (Debian package python3)" >&2; exit 2; }
command -v callgrind_control >/dev/null || { echo "window_figures: valgrind is missing (Debian package valgrind)" >&2; exit 2; }
here=$(dirname "$(realpath "$0")")
rounds=11
memory_after_s=5
counted_s=10

source "$here/private_desktop.sh"

# The columns, in order, and how each is started.
names=("Kelvaron" "one Qt label" "xclock")
command_of() {
  case $1 in
    0) command=("$program") ;;
    1) command=("$one_label") ;;
    2) command=(xclock -digital -update 1) ;;
  esac
}

now_ns() { date +%s%N; }

# start COLUMN [WRAPPER...]: starts the column's program (under WRAPPER, if
# given), waits until a window of its process is viewable, within LIMIT_S
# seconds (20 unless set); sets started_pid and started_ns.
start() {
  local column=$1
  shift
  command_of "$column"
  started_ns=$(now_ns)
  "$@" "${command[@]}" >/dev/null 2>&1 &
  started_pid=$!
  pids+=("$started_pid")
  local deadline=$((started_ns + ${LIMIT_S:-20} * 1000000000))
  until xdotool search --onlyvisible --pid "$started_pid" >/dev/null 2>&1; do
    [ "$(now_ns)" -lt "$deadline" ] || { echo "window_figures: ${names[$column]} showed no window in time" >&2; exit 1; }
    sleep 0.05
  done
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# median_and_spread REFERENCE-MEDIAN TIME...: the median of the times, their
# middle half and whole range, and the median's ratio to the reference's.
median_and_spread() {
  local reference=$1
  shift
  printf '%s\n' "$@" | sort -n | awk -v reference="$reference" '{ v[NR] = $1 }
    END {
      median = v[int((NR + 1) / 2)]
      printf "%d ms (%.2fx the Qt label; middle half %d–%d, all %d–%d)", median, median / reference,
        v[int(NR / 4) + 1], v[int(3 * NR / 4) + 1], v[1], v[NR]
    }'
}

# snapshot PID: one line per thread: id, name, voluntary context switches,
# nanoseconds on the processor.
snapshot() {
  local task name switches runtime
  for task in /proc/"$1"/task/*; do
    name=$(sed -n 's/^Name:\t//p' "$task/status" 2>/dev/null) || continue
    switches=$(sed -n 's/^voluntary_ctxt_switches:\t//p' "$task/status" 2>/dev/null) || continue
    read -r runtime _ <"$task/schedstat" 2>/dev/null || continue
    printf '%s\t%s\t%s\t%s\n' "${task##*/}" "$name" "$switches" "$runtime"
  done
}

# rates PID BEFORE AFTER SECONDS: per thread name ("main thread" for the
# process's first), wake-ups per second over the period; then "*cpu" with the
# processor time of all threads in ms. A thread born during the period counts
# from zero.
rates() {
  awk -F '\t' -v pid="$1" -v seconds="$4" '
    FNR == NR { switches[$1] = $3; runtime[$1] = $4; next }
    {
      name = ($1 == pid) ? "main thread" : $2
      woken[name] += $3 - switches[$1]
      cpu += $4 - runtime[$1]
    }
    END {
      for (name in woken) printf "%s\t%.1f\n", name, woken[name] / seconds
      printf "*cpu\t%.1f\n", cpu / 1e6
    }' "$2" "$3"
}

rss_kib() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status"; }

# The starts, in turns, so that every program meets the same conditions;
# each is timed by one watcher of the server's notifications.
declare -a starts
for _ in $(seq "$rounds"); do
  for column in "${!names[@]}"; do
    command_of "$column"
    starts[column]+=" $("$here/time_to_map.py" "${command[@]}")"
  done
done

# All side by side for the rest.
declare -a running memory_at
for column in "${!names[@]}"; do
  start "$column"
  running[column]=$started_pid
  memory_at[column]=$((started_ns + memory_after_s * 1000000000))
done
sleep_until() { local left=$(($1 - $(now_ns))); [ "$left" -le 0 ] || sleep "$(awk -v ns="$left" 'BEGIN { printf "%.3f", ns / 1e9 }')"; }
declare -a rss
for column in "${!names[@]}"; do
  sleep_until "${memory_at[column]}"
  rss[column]=$(rss_kib "${running[column]}")
done
for column in "${!names[@]}"; do snapshot "${running[column]}" >"$work/$column.before"; done
sleep "$seconds"
for column in "${!names[@]}"; do snapshot "${running[column]}" >"$work/$column.after"; done
for column in "${!names[@]}"; do
  rates "${running[column]}" "$work/$column.before" "$work/$column.after" "$seconds" | sort >"$work/$column.rates"
  kill "${running[column]}"
done

# Instructions, which the machine's load does not change: counting starts
# once each window is up and has ticked a few times.
declare -a counted
for column in "${!names[@]}"; do
  LIMIT_S=120 start "$column" valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$column.%p"
  counted[column]=$started_pid
done
sleep 3
for column in "${!names[@]}"; do callgrind_control -z "${counted[column]}" >/dev/null 2>&1; done
sleep "$counted_s"
for column in "${!names[@]}"; do callgrind_control -d "${counted[column]}" >/dev/null 2>&1; done
declare -a instructions
for column in "${!names[@]}"; do
  dump=("$work"/callgrind."$column".*.1)
  [ -f "${dump[0]}" ] || { echo "window_figures: callgrind wrote no counts for ${names[$column]}" >&2; exit 1; }
  instructions[column]=$(sed -n 's/^summary: //p' "${dump[0]}")
  kill "${counted[column]}"
done

printf 'Kelvaron beside the least Qt Widgets program with a ticking label (`bench/one_label.cpp`) and `xclock -digital -update 1`, on one Xvfb with openbox, %s s idle with the windows shown\n\n' "$seconds"
{
  printf 'start until the window is mapped, %d starts each, in turns' "$rounds"
  for column in "${!names[@]}"; do
    # shellcheck disable=SC2086
    printf '\t%s' "$(median_and_spread "$(median ${starts[1]})" ${starts[column]})"
  done
  printf '\nresident memory %d s after start' "$memory_after_s"
  for column in "${!names[@]}"; do printf '\t%.1f MiB' "$(awk -v k="${rss[column]}" 'BEGIN { print k / 1024 }')"; done
  printf '\ninstructions per second of ticking (callgrind, %d s)' "$counted_s"
  for column in "${!names[@]}"; do printf '\t%s' "$(awk -v n="${instructions[column]}" -v s="$counted_s" 'BEGIN { printf "%.0fk", n / s / 1000 }')"; done
  printf '\n'
} >"$work/figures"
awk -F '\t' -v columns="${#names[@]}" -v seconds="$seconds" -v header="$(IFS=$'\t'; echo "${names[*]}")" '
  FILENAME ~ /rates$/ {
    column = FILENAME; sub(/.*\//, "", column); sub(/\.rates$/, "", column)
    rate[column, $1] = $2
    if ($1 != "*cpu" && $1 != "main thread" && !($1 in seen)) { seen[$1] = 1; names[++count] = $1 }
    if ($1 != "*cpu") all[column] += $2
    next
  }
  { figures[++lines] = $0 }
  function row(label, cells) { print "| " label " |" cells }
  function cell(column, name) { return ((column, name) in rate) ? sprintf(" %.1f |", rate[column, name]) : " – |" }
  END {
    split(header, heads, "\t")
    line = "| figure |"; rule = "|---|"
    for (c = 1; c <= columns; c++) { line = line " " heads[c] " |"; rule = rule "---|" }
    print line; print rule
    cells = ""; for (c = 0; c < columns; c++) cells = cells sprintf(" %.1f |", all[c]); row("wake-ups per second, all threads", cells)
    cells = ""; for (c = 0; c < columns; c++) cells = cells cell(c, "main thread"); row("– main thread", cells)
    for (i = 1; i <= count; i++) {
      cells = ""; for (c = 0; c < columns; c++) cells = cells cell(c, names[i]); row("– thread `" names[i] "`", cells)
    }
    floor = rate[1, "*cpu"]
    cells = ""
    for (c = 0; c < columns; c++)
      cells = cells sprintf(" %.1f ms (%.2fx the Qt label) |", rate[c, "*cpu"], floor > 0 ? rate[c, "*cpu"] / floor : 0)
    row(sprintf("processor time over %d s idle, all threads", seconds), cells)
    for (l = 1; l <= lines; l++) {
      n = split(figures[l], parts, "\t"); cells = ""
      for (c = 2; c <= n; c++) cells = cells " " parts[c] " |"
      row(parts[1], cells)
    }
  }' "$work"/[0-9].rates "$work/figures"
