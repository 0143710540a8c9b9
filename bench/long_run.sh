#!/usr/bin/env bash
# Checks that the window program does not grow over a long run, cheaply: it
# runs under libfaketime with its clock going 60 times as fast, so every real
# minute is an hour of ticking (60 ticks a second), across a midnight and into
# a birthday. Resident memory, open files and threads are compared after a
# warm-up and at the end, on a private Xvfb with openbox.
# Usage: long_run.sh PATH-TO-kelvaron [REAL-MINUTES]
set -euo pipefail
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || exec dbus-run-session -- "$0" "$@"
program=$(realpath "${1:?usage: long_run.sh PATH-TO-kelvaron [REAL-MINUTES]}")
minutes=${2:-4}
[[ "$minutes" =~ ^[1-9][0-9]*$ ]] || { echo "long_run: REAL-MINUTES must be a whole number above 0, not \"$minutes\"" >&2; exit 2; }
[ -x "$program" ] || { echo "long_run: $program is not an executable program" >&2; exit 2; }
# Where the Debian package put it for this machine's architecture.
libfaketime=$(dpkg -L libfaketime 2>/dev/null | grep '/faketime/libfaketime\.so\.1$' || true)
[ -n "$libfaketime" ] || { echo "long_run: libfaketime.so.1 is missing (Debian package libfaketime)" >&2; exit 2; }
speed=60
warm_up_s=20

source "$(dirname "$(realpath "$0")")/private_desktop.sh"

# An hour before midnight, the eve of the eighteenth birthday.
TZ=Europe/Berlin LD_PRELOAD=$libfaketime FAKETIME="@2024-08-01 23:00:00 x$speed" NO_FAKE_STAT=1 \
  "$program" >"$work/program.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

# figures: resident memory (kB), open files, threads, wake-ups so far
figures() {
  local switches=0 task
  for task in /proc/"$app_pid"/task/*; do
    switches=$((switches + $(sed -n 's/^voluntary_ctxt_switches:\t//p' "$task/status")))
  done
  echo "$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$app_pid/status") $(ls "/proc/$app_pid/fd" | wc -l) $(ls "/proc/$app_pid/task" | wc -l) $switches"
}

sleep "$warm_up_s"
read -r rss_before fds_before threads_before switches_before < <(figures)
sleep $((minutes * 60 - warm_up_s))
kill -0 "$app_pid" 2>/dev/null || { echo "long_run: the program ended early:" >&2; cat "$work/program.log" >&2; exit 1; }
read -r rss_after fds_after threads_after switches_after < <(figures)

elapsed_s=$((minutes * 60 - warm_up_s))
printf 'Kelvaron under libfaketime at %dx: %d real minutes, %.1f hours of its clock\n\n' "$speed" "$minutes" "$(awk -v m="$minutes" -v s="$speed" 'BEGIN { print m * s / 60 }')"
echo "| figure | after ${warm_up_s} s | at the end | change |"
echo "|---|---|---|---|"
printf '| resident memory | %d kB | %d kB | %+d kB |\n' "$rss_before" "$rss_after" $((rss_after - rss_before))
printf '| open files | %d | %d | %+d |\n' "$fds_before" "$fds_after" $((fds_after - fds_before))
printf '| threads | %d | %d | %+d |\n' "$threads_before" "$threads_after" $((threads_after - threads_before))
printf '\nwake-ups in between: %.1f a second (ticks a second at this speed: %d)\n' \
  "$(awk -v n=$((switches_after - switches_before)) -v s="$elapsed_s" 'BEGIN { print n / s }')" "$speed"
