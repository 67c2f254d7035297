#!/usr/bin/env bash
# The standalone program's window and its ways out, on a private display with no sound card
# (run under tests/editor/with-xvfb.sh, which sets DISPLAY):
#   quit-signals-and-size.sh APP XWINDOW WORK_DIR signals|size
#
# signals: SIGHUP (the terminal that started the program closes), SIGTERM (the desktop
#   session ends) and SIGINT (Ctrl+C) each quit in order and save the processor state, the
#   same state in every case. Each start has a fresh HOME, so any saved state was written by
#   that run's quit.
# size: the window keeps the editor's fixed size. Its WM_NORMAL_HINTS state minimum =
#   maximum = its size (what a window manager honours), and a resize that ignores them (a
#   window manager's, made here with XResizeWindow: no window manager runs on the display)
#   is undone.
# wm: a window manager (openbox) started after the program: closing the settings window and
#   then the main window with the manager's close command ends neither badly (the settings
#   window closes, the program runs on; the main window quits with status 0 and saves). The
#   state is on disk while the program runs (saved soon after it changes) and after its X
#   connection is killed (a lost display).
set -u
app="$1"; xwindow="$2"; work="$3"; mode="$4"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run under with-xvfb.sh"; exit 1; }
rm -rf "$work"; mkdir -p "$work"

failures=0
check() {  # check DESCRIPTION CONDITION(shell test)
  if eval "$2"; then echo "ok:   $1"; else echo "FAIL: $1 ($2)"; failures=$((failures + 1)); fi
}
app_pid=""
cleanup() { [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null; wait 2>/dev/null; }
trap cleanup EXIT

start_app() {  # start_app NAME: a fresh HOME, the program started, its window on screen
  export HOME="$work/$1"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$HOME/.config"
  "$app" >"$work/$1.log" 2>&1 &
  app_pid=$!
  "$xwindow" wait VORLAN 30 || { echo "the window did not appear"; cat "$work/$1.log"; exit 1; }
  sleep 1  # the editor is built and the first state restored
}
wait_exit() {  # wait_exit SECONDS: the program's exit status, or 124 when it still runs
  for _ in $(seq 1 $(($1 * 10))); do
    if ! kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid"; local status=$?; app_pid=""; return $status; fi
    sleep 0.1
  done
  return 124
}
saved_state() {  # saved_state NAME: the state the program saved, empty when none
  sed -n 's/.*name="filterState" val="\([^"]*\)".*/\1/p' "$work/$1/.config/VORLAN.settings" 2>/dev/null | head -n 1
}

if [ "$mode" = signals ]; then
  for sig in HUP TERM INT; do
    start_app "$sig"
    kill -"$sig" "$app_pid"
    wait_exit 15; status=$?
    check "SIG$sig: the program quit by itself with status 0" "[ $status -eq 0 ]"
    check "SIG$sig: the processor state was saved" "[ -n \"\$(saved_state $sig)\" ]"
    check "SIG$sig: no failure reported" "! grep -q -E 'JUCE Assertion failure|Segmentation fault|terminate called' '$work/$sig.log'"
  done
  check "SIGHUP saved the same state as SIGTERM" "[ \"\$(saved_state HUP)\" = \"\$(saved_state TERM)\" ]"
  check "SIGINT saved the same state as SIGTERM" "[ \"\$(saved_state INT)\" = \"\$(saved_state TERM)\" ]"
elif [ "$mode" = size ]; then
  start_app size
  "$xwindow" hints VORLAN >"$work/hints.txt"; cat "$work/hints.txt"
  read -r _ width height < <(grep '^size' "$work/hints.txt")
  check "the window holds the 1200 x 720 editor" "[ ${width:-0} -ge 1200 ] && [ ${height:-0} -ge 720 ]"
  check "the size hints' minimum is the window's size" "grep -q '^min $width $height\$' '$work/hints.txt'"
  check "the size hints' maximum is the window's size" "grep -q '^max $width $height\$' '$work/hints.txt'"
  for request in "$((width - 400)) $((height - 300))" "$((width + 200)) $((height + 100))"; do
    after=$("$xwindow" resize VORLAN $request | sed -n 's/^size //p')
    check "resized to $request, the window is back at $width $height (got $after)" "[ \"$after\" = \"$width $height\" ]"
  done
  "$xwindow" hints VORLAN >"$work/hints-after.txt"
  check "the hints still hold the size after the resizes" "grep -q '^min $width $height\$' '$work/hints-after.txt' && grep -q '^max $width $height\$' '$work/hints-after.txt'"
  kill -TERM "$app_pid"; wait_exit 15
  check "no failure reported" "! grep -q -E 'JUCE Assertion failure|Segmentation fault|terminate called' '$work/size.log'"
elif [ "$mode" = wm ]; then
  command -v openbox >/dev/null && command -v xdotool >/dev/null || { echo "openbox and xdotool are missing (scripts/setup.sh installs them)"; exit 1; }
  start_app wm
  # The editor fills the window's bottom: the mute key at 1163 x 680 from its top left (a
  # change of the state), the settings key at 31 x 40.
  eval "$(xdotool search --name '^VORLAN$' getwindowgeometry --shell | tail -n 5)"
  xdotool mousemove $((X + 1163)) $((Y + HEIGHT - 720 + 680)) click 1
  xdotool mousemove $((X + 31)) $((Y + HEIGHT - 720 + 40)) click 1
  "$xwindow" wait "VORLAN Settings" 10
  check "the settings window opened" "[ \$? -eq 0 ]"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  "$xwindow" wm-wait 10 || echo "openbox did not start"
  sleep 1  # the manager frames the windows already there
  "$xwindow" wm-close "VORLAN Settings"
  sleep 2
  check "closed by the window manager, the settings window went and the program runs on" "kill -0 $app_pid 2>/dev/null"
  check "the state is on disk while the program runs" "[ -n \"\$(saved_state wm)\" ]"
  "$xwindow" wm-close VORLAN
  wait_exit 15; status=$?
  check "closed by the window manager, the main window quit with status 0 (got $status)" "[ $status -eq 0 ]"
  check "no failure reported" "! grep -q -E 'JUCE Assertion failure|Segmentation fault|terminate called' '$work/wm.log'"

  # A lost display: the program's X connection is killed (as a manager that gives up on
  # it does).
  kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null
  start_app lost
  sleep 2
  xdotool search --name '^VORLAN$' windowkill
  wait_exit 15; status=$?
  check "the lost display ended the program (status $status)" "[ $status -ne 124 ]"
  check "the state was on disk when the display went" "[ -n \"\$(saved_state lost)\" ]"
else
  echo "unknown mode $mode"; exit 2
fi

[ "$failures" -eq 0 ] && echo "passed" || { echo "$failures check(s) failed"; for f in "$work"/*.log; do echo "== $f"; tail -n 20 "$f"; done; }
exit $((failures > 0))
