#!/usr/bin/env bash
# Starts the standalone program on a virtual display with no sound card, lets it run
# for a few seconds, checks that it is still alive, then closes it.
set -u
app="$1"
home="$2"
rm -rf "$home"; mkdir -p "$home"
export HOME="$home"
log="$home/standalone.log"

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display number"; exit 1; }

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null' EXIT
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

DISPLAY="$display" "$app" >"$log" 2>&1 &
pid=$!
sleep 6
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"; status=$?
  echo "standalone exited early with status $status:"; cat "$log"; exit 1
fi
kill -TERM "$pid" 2>/dev/null
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -KILL "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
if grep -q -E "JUCE Assertion failure|Segmentation fault|terminate called" "$log"; then
  echo "standalone reported a failure:"; cat "$log"; exit 1
fi
echo "standalone started and ran"
