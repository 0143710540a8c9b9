# Sourced by the bench scripts: a private Xvfb with openbox for the run, and
# everything started on it ended with the script. Sets DISPLAY and work (a
# scratch folder); add the ids of processes to end to the array pids.
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
# openbox names itself before it loads its theme and fonts (seconds where
# fontconfig's caches are cold), and a window mapped meanwhile may never be
# managed: it is ready once it frames a probe window, mapped anew until then.
for _ in $(seq 60); do
  xmessage -name window-figures-probe probe >/dev/null 2>&1 &
  probe=$!
  framed=no
  for _ in $(seq 40); do
    window=$(xdotool search --onlyvisible --classname '^window-figures-probe$' 2>/dev/null | head -1) || true
    if [ -n "$window" ] && xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; then framed=yes; break; fi
    sleep 0.05
  done
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
  [ "$framed" = no ] || break
done
