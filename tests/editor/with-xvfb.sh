#!/usr/bin/env bash
# Runs a command on a private virtual display. The display number is picked at random from
# a high range (never :0, which a desktop or another program's default may use); a number
# already taken makes Xvfb exit at once and the next one is tried, so parallel test
# processes never collide. Listing tests needs no display.
set -u
for a in "$@"; do
  case "$a" in --gtest_list_tests) exec "$@";; esac
done
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is missing (scripts/setup.sh installs it)"; exit 1; }

xvfb=""
trap '[ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }' EXIT
for n in $(shuf -i 200-899 -n 30); do
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  # The display is ours only when the server's lock file names our Xvfb: another test may
  # have taken the same number a moment earlier, and its socket is there before ours fails.
  ours=0
  for _ in $(seq 1 100); do
    if [ -S "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb" ]; then ours=1; break; fi
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  if [ "$ours" = 1 ] && kill -0 "$xvfb" 2>/dev/null; then
    DISPLAY=":$n" "$@"
    exit $?
  fi
  wait "$xvfb" 2>/dev/null
  xvfb=""
done
echo "Xvfb did not start"
exit 1
