#!/usr/bin/env bash
# The standalone program on a real JACK server, as a user runs it. Run on a private
# display (tests/editor/with-xvfb.sh sets DISPLAY):
#   jack-end-to-end.sh APP PROBE RENDER XWINDOW WORK_DIR SCREENSHOT.png
#
# 1. A JACK server with the dummy backend (no sound card needed) under a name of its own,
#    so parallel runs and a user's own server never meet. The period is generous (2048
#    frames, 43 ms) so a loaded 2-core machine does not xrun for reasons outside the program.
# 2. First start on a fresh HOME whose saved audio setup selects JACK (input unmuted, as a
#    user who turned the mute off has it) and whose MIDI bindings map CC 7 to the output
#    gain (as an earlier learn would have stored). The probe plays a sine into the program,
#    records it, and sends CC 7 = 0 half-way (output gain 0 dB -> -12 dB): the level must
#    drop by exactly 12 dB. A screenshot of the window goes into the build folder. Closing
#    the window (as its close button does) must save the processor state.
# 3. The expected level is not restated here: an offline render of the saved state (same
#    processor, same settings folder) must match what came out of JACK after the change.
#    The output gain is not part of a master preset, so the start-up master preset (applied
#    over the restored state at every start) leaves it alone.
# 4. Second start: the restored state keeps the -12 dB; CC 7 = 32 moves it again (-5.95 dB);
#    SIGTERM (a desktop session ending) must quit in order and save that new state, which
#    an offline render confirms.
# The probe counts every xrun the server reports while it runs; the server's log is scanned
# for xruns put down to a client over the whole run, the program's starts included (JUCE's
# standalone holder prepares the processor under the audio callback's lock after the JACK
# device has started: the processor's own preparation at construction keeps that short).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/jack-settings.sh"
app="$1"; probe="$2"; render="$3"; xwindow="$4"; work="$5"; shot="$6"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run under with-xvfb.sh"; exit 1; }

rm -rf "$work"; mkdir -p "$work/home/.config/Vorlan Audio/VORLAN" "$(dirname "$shot")"
export HOME="$work/home"
export JACK_DEFAULT_SERVER="vorlan-e2e-$$-$RANDOM"
export JACK_NO_START_SERVER=1
rate=48000; period=2048
amplitude=0.1; frequency=440   # -23 dB RMS, an A4 (pitch correction keeps it where it is)
settle=2.5; window=1.0
tolerance=1.0                  # dB between live and offline: different start phases only
step_tolerance=0.25            # dB for the analytic gain step

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  sleep 0.3
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  # The server leaves its clients' semaphores behind in shared memory.
  rm -f /dev/shm/jack_sem.*_"${JACK_DEFAULT_SERVER}"_* 2>/dev/null
}
trap cleanup EXIT
failures=0
check() {  # check DESCRIPTION CONDITION(awk expression)
  if awk "BEGIN { exit !($2) }"; then echo "ok:   $1"; else echo "FAIL: $1 ($2)"; failures=$((failures + 1)); fi
}
value() { sed -n "s/^$1=//p" "$2" | head -n 1; }
abs() { awk -v x="$1" 'BEGIN { print (x < 0 ? -x : x) }'; }
check_near() {  # check_near DESCRIPTION ACTUAL EXPECTED TOLERANCE (dB)
  check "$1 ($2 vs $3 dB)" "$(abs "$(awk -v a="$2" -v b="$3" 'BEGIN { print a - b }')") < $4"
}
check_render_matches() {  # check_render_matches PROBE_OUTPUT RENDER_OUTPUT WHAT: live level after the change vs offline
  for ch in 1 2; do
    check_near "$3 on channel $ch" "$(value "level_after_$ch" "$1")" "$(value "level_$ch" "$2")" "$tolerance"
  done
}

jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r "$rate" -p "$period" >"$work/jackd.log" 2>&1 &
pids+=($!)
"$probe" --wait-server 10 || { cat "$work/jackd.log"; exit 1; }
# A desktop's window-manager atoms, held for the whole run (see vorlan_x_window prepare).
"$xwindow" prepare >"$work/atoms.txt" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do grep -q ready "$work/atoms.txt" && break; sleep 0.05; done
# Xruns the server puts down to a client ("client = VORLAN was not finished"). The dummy
# driver's own timer running late ("JackTimedDriver::Process XRun") is the machine's load on
# a server without real-time priority, not the program: it is listed, not failed (the probe,
# which counts every xrun while it plays and records, stays strict).
server_xruns() { grep -c "JackEngine::XRun" "$work/jackd.log"; }

write_jack_settings "$HOME/.config/VORLAN.settings" "$rate" "$period"
cat >"$HOME/.config/Vorlan Audio/VORLAN/midiBindings.json" <<'JSON'
[{"type": "parameter", "channel": 0, "isNoteOn": false, "ccOrNote": 7, "paramID": "global_output_gain_db", "padIndex": -1}]
JSON

start_app() {  # start_app LOG: starts the program and waits for its window
  "$app" >"$1" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  "$xwindow" wait VORLAN 30 || { echo "the window did not appear"; cat "$1"; exit 1; }
  check "the server reported no xruns while the program started" "$(server_xruns) == 0"
}
check_server_xruns() {  # check_server_xruns WHEN
  check "the server reported no xruns $1" "$(server_xruns) == 0"
}
wait_exit() {  # wait_exit PID SECONDS: the exit status, or 124 when it is still running
  for _ in $(seq 1 $(($2 * 10))); do
    if ! kill -0 "$1" 2>/dev/null; then wait "$1"; return $?; fi
    sleep 0.1
  done
  return 124
}
run_probe() {  # run_probe OUTPUT CC
  "$probe" --client VORLAN --midi "VORLAN:midi_in" --cc "$2" --amplitude "$amplitude" --frequency "$frequency" \
           --settle "$settle" --window "$window" --timeout 30 >"$1" 2>&1
  local status=$?
  cat "$1"
  return $status
}
render_saved() {  # render_saved OUTPUT
  "$render" "$HOME/.config/VORLAN.settings" "$amplitude" "$frequency" "$settle" "$window" "$rate" "$period" >"$1" 2>&1
  local status=$?
  cat "$1"
  return $status
}

echo "== first start"
start_app "$work/app1.log"
run_probe "$work/probe1.txt" 1:7:0 || { echo "probe failed"; cat "$work/app1.log"; exit 1; }
"$xwindow" screenshot VORLAN "$shot" && echo "screenshot: $shot" || { echo "FAIL: no screenshot"; failures=$((failures + 1)); }
"$xwindow" close VORLAN
wait_exit "$app_pid" 20; status=$?
check "closing the window quits the program cleanly (status $status)" "$status == 0"
check_server_xruns "while the program ran and quit the first time"
check "the program saved its processor state" "$(grep -c 'name="filterState"' "$HOME/.config/VORLAN.settings") == 1"

check "the controller change was sent" "$(value cc_sent "$work/probe1.txt") == 1"
check "the probe saw no xruns on the first run" "$(value xruns "$work/probe1.txt") == 0"
for ch in 1 2; do
  before=$(value "level_before_$ch" "$work/probe1.txt"); after=$(value "level_after_$ch" "$work/probe1.txt")
  check "the voice comes out on channel $ch ($before dB)" "$before > -60"
  check_near "CC 7 = 0 lowers channel $ch by 12 dB" "$after" "$(awk -v a="$before" 'BEGIN { print a - 12 }')" "$step_tolerance"
done
render_saved "$work/render1.txt" || exit 1
check_render_matches "$work/probe1.txt" "$work/render1.txt" "the sound through JACK matches the saved state rendered offline"

echo "== second start: the saved state comes back"
cp "$HOME/.config/VORLAN.settings" "$work/settings-after-first-run.xml"
start_app "$work/app2.log"
run_probe "$work/probe2.txt" 1:7:32 || { echo "probe failed"; cat "$work/app2.log"; exit 1; }
check "the probe saw no xruns on the second run" "$(value xruns "$work/probe2.txt") == 0"
for ch in 1 2; do
  restored=$(value "level_before_$ch" "$work/probe2.txt")
  check_near "channel $ch starts at the level it had when it quit" "$restored" "$(value "level_after_$ch" "$work/probe1.txt")" "$tolerance"
  expected=$(awk -v a="$restored" 'BEGIN { print a + 24 * 32 / 127 }')   # -12 dB -> -12 + 24 * 32/127 dB
  check_near "CC 7 = 32 moves channel $ch to -5.95 dB output gain" "$(value "level_after_$ch" "$work/probe2.txt")" "$expected" "$step_tolerance"
done
kill -TERM "$app_pid"
wait_exit "$app_pid" 20; status=$?
check "SIGTERM quits the program cleanly (status $status)" "$status == 0"
check_server_xruns "while the program ran and quit the second time"
render_saved "$work/render2.txt" || exit 1
check_render_matches "$work/probe2.txt" "$work/render2.txt" "SIGTERM saved the state the program last played"

grep "JackTimedDriver::Process XRun" "$work/jackd.log" | sed 's/^/note: server timer late: /'
for log in "$work/app1.log" "$work/app2.log"; do
  if grep -q -E "JUCE Assertion failure|Leaked objects detected|Segmentation fault|terminate called" "$log"; then
    echo "FAIL: $(basename "$log") reports a failure:"; cat "$log"; failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed; logs in $work"; exit 1; }
echo "all checks passed"
