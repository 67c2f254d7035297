#!/usr/bin/env bash
# The standalone program started where no X display can be reached (a terminal without a
# graphical session, a display number no server answers on) must say so and exit with a
# failure status: no crash, no hang, nothing written into the settings.
#   no-display.sh APP WORK_DIR
set -u
app="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work/home"
export HOME="$work/home"

display=""
for n in $(seq 150 250); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display number"; exit 1; }

failures=0
DISPLAY="$display" timeout -s KILL 60 "$app" >"$work/out.log" 2>&1
status=$?
cat "$work/out.log"
if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then
  echo "FAIL: exit status $status (wanted a failure status of its own, not 0, a signal or a hang)"; failures=$((failures + 1))
fi
if ! grep -q "cannot open the X display \"$display\"" "$work/out.log"; then
  echo "FAIL: no message naming the display"; failures=$((failures + 1))
fi
if grep -q -E "JUCE Assertion failure|Segmentation fault|terminate called|Leaked objects" "$work/out.log"; then
  echo "FAIL: the program reported a failure"; failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "exit status $status with a clear message"
