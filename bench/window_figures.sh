#!/usr/bin/env bash
# Measures the window program as it runs: time from start until its window is
# mapped, resident memory, and processor time while it ticks. Runs it in a
# private Xvfb with openbox. Usage: window_figures.sh PATH-TO-kelvaron [SECONDS]
set -euo pipefail
# A private session bus, so nothing the program starts on one outlives the run.
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || exec dbus-run-session -- "$0" "$@"
program=$(realpath "${1:?usage: window_figures.sh PATH-TO-kelvaron [SECONDS]}")
seconds=${2:-60}
work=$(mktemp -d)
cleanup() {
  kill "${app_pid:-}" "${wm_pid:-}" "${x_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
x_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

starts=()
for run in 1 2 3 4 5; do
  begin=$(date +%s%N)
  "$program" >/dev/null 2>&1 &
  app_pid=$!
  deadline=$((begin + 20000000000))
  until xdotool search --onlyvisible --pid "$app_pid" --name '^Kelvaron$' >/dev/null 2>&1; do
    [ "$(date +%s%N)" -lt "$deadline" ] || { echo "window_figures: no window within 20 s" >&2; exit 1; }
    sleep 0.005
  done
  starts+=($(( ($(date +%s%N) - begin) / 1000000 )))
  if [ "$run" -lt 5 ]; then kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; fi
done

sleep 2
clock_ticks=$(getconf CLK_TCK)
cpu_before=$(awk '{print $14 + $15}' "/proc/$app_pid/stat")
sleep "$seconds"
cpu_after=$(awk '{print $14 + $15}' "/proc/$app_pid/stat")
rss=$(awk '/VmRSS/ {print $2}' "/proc/$app_pid/status")

sorted=$(printf '%s\n' "${starts[@]}" | sort -n | tr '\n' ' ')
echo "start until the window is mapped (ms, 5 runs, sorted): $sorted"
echo "resident memory while ticking: $((rss / 1024)) MiB ($rss kB)"
echo "processor time over ${seconds} s of ticking: $(( (cpu_after - cpu_before) * 1000 / clock_ticks )) ms"
