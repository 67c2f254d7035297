#!/usr/bin/env bash
# Starts the standalone program under a virtual display with no sound card, lets it
# run for a few seconds and checks that it is still alive before stopping it.
set -u
app="$1"
home="$2"
rm -rf "$home"; mkdir -p "$home"
export HOME="$home"
log="$home/standalone.log"

xvfb-run -a -s "-screen 0 1280x800x24" "$app" >"$log" 2>&1 &
runner=$!
sleep 6
if ! kill -0 "$runner" 2>/dev/null; then
  echo "standalone exited early:"; cat "$log"; exit 1
fi
pid="$(pgrep -f -n -- "$app" || true)"
if [ -z "$pid" ]; then
  echo "standalone process not found:"; cat "$log"; exit 1
fi
kill -TERM "$pid" 2>/dev/null
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -KILL "$pid" 2>/dev/null || true
wait "$runner" 2>/dev/null || true
if grep -q -E "JUCE Assertion failure|Segmentation fault|terminate called" "$log"; then
  echo "standalone reported a failure:"; cat "$log"; exit 1
fi
echo "standalone started and ran"
