#!/usr/bin/env bash
# Measures the window program beside `xclock -digital -update 1`, both on one
# private Xvfb with openbox and in the same run, so the two columns share the
# machine's load: time from start until the window is mapped (median of
# several starts, timed by time_to_map.py), resident memory 5 s after start,
# and over an idle period with the window shown the wake-ups (voluntary
# context switches, per thread) and the processor time of all threads.
# Prints a Markdown table.
# Usage: window_figures.sh PATH-TO-kelvaron [IDLE-SECONDS]
set -euo pipefail
# A private session bus, so nothing the programs start on one outlives the run.
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || exec dbus-run-session -- "$0" "$@"
program=$(realpath "${1:?usage: window_figures.sh PATH-TO-kelvaron [IDLE-SECONDS]}")
seconds=${2:-30}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "window_figures: IDLE-SECONDS must be a whole number above 0, not \"$seconds\"" >&2; exit 2; }
[ -x "$program" ] || { echo "window_figures: $program is not an executable program" >&2; exit 2; }
command -v xclock >/dev/null || { echo "window_figures: xclock is missing (Debian package x11-apps)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "window_figures: python3 is missing (Debian package python3)" >&2; exit 2; }
here=$(dirname "$(realpath "$0")")
starts=7
memory_after_s=5

source "$(dirname "$(realpath "$0")")/private_desktop.sh"

now_ns() { date +%s%N; }

# start COMMAND...: starts COMMAND, waits until a window of its process is
# viewable, sets started_pid and started_ns.
start() {
  started_ns=$(now_ns)
  "$@" >/dev/null 2>&1 &
  started_pid=$!
  pids+=("$started_pid")
  local deadline=$((started_ns + 20000000000))
  until xdotool search --onlyvisible --pid "$started_pid" >/dev/null 2>&1; do
    [ "$(now_ns)" -lt "$deadline" ] || { echo "window_figures: $1 showed no window within 20 s" >&2; exit 1; }
    sleep 0.05
  done
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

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

# Each start is timed by one watcher of the server's notifications, taking
# turns, so that both programs meet the same conditions.
kelvaron_starts=()
xclock_starts=()
for _ in $(seq "$starts"); do
  kelvaron_starts+=("$("$here/time_to_map.py" "$program")")
  xclock_starts+=("$("$here/time_to_map.py" xclock -digital -update 1)")
done

# Both run side by side for the rest.
start "$program"
kelvaron_pid=$started_pid
kelvaron_memory_at=$((started_ns + memory_after_s * 1000000000))
start xclock -digital -update 1
xclock_pid=$started_pid
xclock_memory_at=$((started_ns + memory_after_s * 1000000000))

sleep_until() { local left=$(($1 - $(now_ns))); [ "$left" -le 0 ] || sleep "$(awk -v ns="$left" 'BEGIN { printf "%.3f", ns / 1e9 }')"; }
sleep_until "$kelvaron_memory_at"
kelvaron_rss=$(rss_kib "$kelvaron_pid")
sleep_until "$xclock_memory_at"
xclock_rss=$(rss_kib "$xclock_pid")

snapshot "$kelvaron_pid" >"$work/kelvaron.before"
snapshot "$xclock_pid" >"$work/xclock.before"
sleep "$seconds"
snapshot "$kelvaron_pid" >"$work/kelvaron.after"
snapshot "$xclock_pid" >"$work/xclock.after"
rates "$kelvaron_pid" "$work/kelvaron.before" "$work/kelvaron.after" "$seconds" | sort >"$work/kelvaron.rates"
rates "$xclock_pid" "$work/xclock.before" "$work/xclock.after" "$seconds" | sort >"$work/xclock.rates"

printf 'Kelvaron beside `xclock -digital -update 1`, on one Xvfb with openbox, %s s idle with the window shown\n\n' "$seconds"
awk -F '\t' \
  -v k_start="$(median "${kelvaron_starts[@]}")" -v x_start="$(median "${xclock_starts[@]}")" \
  -v k_starts="${kelvaron_starts[*]}" -v x_starts="${xclock_starts[*]}" \
  -v k_rss="$kelvaron_rss" -v x_rss="$xclock_rss" -v seconds="$seconds" -v runs="$starts" -v after="$memory_after_s" '
    FNR == NR { k[$1] = $2 } FNR != NR { x[$1] = $2 }
    { if ($1 != "*cpu" && $1 != "main thread" && !($1 in seen)) { seen[$1] = 1; names[++count] = $1 } }
    function all(rate, sum, name) { for (name in rate) if (name != "*cpu") sum += rate[name]; return sum }
    function cell(rate, name) { return (name in rate) ? sprintf("%.1f", rate[name]) : "–" }
    END {
      print "| figure | Kelvaron | xclock |"
      print "|---|---|---|"
      printf "| wake-ups per second, all threads | %.1f | %.1f |\n", all(k), all(x)
      printf "| – main thread | %s | %s |\n", cell(k, "main thread"), cell(x, "main thread")
      for (i = 1; i <= count; i++) printf "| – thread `%s` | %s | %s |\n", names[i], cell(k, names[i]), cell(x, names[i])
      printf "| processor time over %d s idle, all threads | %.1f ms (%.1fx xclock) | %.1f ms |\n", seconds, k["*cpu"], (x["*cpu"] > 0 ? k["*cpu"] / x["*cpu"] : 0), x["*cpu"]
      printf "| resident memory %d s after start | %.1f MiB | %.1f MiB |\n", after, k_rss / 1024, x_rss / 1024
      printf "| start until the window is mapped, median of %d | %d ms | %d ms |\n", runs, k_start, x_start
      printf "\nstarts (ms): Kelvaron %s; xclock %s\n", k_starts, x_starts
    }' "$work/kelvaron.rates" "$work/xclock.rates"
