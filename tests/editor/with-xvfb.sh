#!/usr/bin/env bash
# Runs a command on a private virtual display (Xvfb picks a free display number
# itself, so parallel test processes never collide). Listing tests needs no display.
set -u
for a in "$@"; do
  case "$a" in --gtest_list_tests) exec "$@";; esac
done
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is missing (scripts/setup.sh installs it)"; exit 1; }

fifo="$(mktemp -u)"; mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$fifo"' EXIT
display=""
read -r -t 20 display <"$fifo" || true
[ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=":$display" "$@"
