#!/usr/bin/env bash
# Xruns of the standalone program on a JACK server at small periods, beside those of a
# client that does nothing (a benchmark, not a test: the figures depend on the machine).
#
#   bench/jack-xruns.sh BUILD_DIR [SECONDS] [REPEATS] [PERIODS...]
#
# BUILD_DIR holds the standalone program and vorlan_jack_probe (a build with tests, e.g.
# build/test). VORLAN_APPS="label=program label=program" compares several standalone
# programs (an older build beside this one): their runs are interleaved with the do-nothing
# client's, so a machine whose load drifts treats them alike.
# For each period (default 32 64 128 frames at 48 kHz) and each run kind, a private JACK
# server (dummy backend, no real-time privileges, a name of its own) runs for SECONDS
# (default 44) while a client outside the graph counts every xrun the server reports:
#   nothing  - a do-nothing client wired capture -> client -> playback
#   default  - the standalone program, default settings, wired the same way
#   heavy    - the standalone program with AI mode, studio quality and the stage effects on
# Each figure is "xruns/unfinished": all xruns, and of them the cycles in which a client had
# not finished its work in time (the server's log says so); the rest are cycles in which the
# server's own thread woke too late, which no client can help and which a loaded machine
# causes alike for every kind of run. A second table gives min/median/max of the xruns.
# The program runs on a private virtual display with a temporary HOME: nothing of the
# user's is read or written. Measure on an idle machine (no build running) and repeat to
# see the spread; the table goes to standard output.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../tests/standalone/jack-settings.sh"
build="$1"; seconds="${2:-44}"; repeats="${3:-1}"; shift 3 2>/dev/null || shift $#
periods=("$@"); [ ${#periods[@]} -gt 0 ] || periods=(32 64 128)
default_app="$build/VORLAN_artefacts/RelWithDebInfo/Standalone/VORLAN"
[ -x "$default_app" ] || default_app="$(find "$build" -path '*Standalone/VORLAN' -type f | head -n 1)"
read -r -a apps <<<"${VORLAN_APPS:-VORLAN=$default_app}"
probe="$(find "$build" -name vorlan_jack_probe -type f | head -n 1)"
[ -x "$probe" ] || { echo "no vorlan_jack_probe under $build"; exit 1; }
for entry in "${apps[@]}"; do [ -x "${entry#*=}" ] || { echo "no program ${entry#*=}"; exit 1; }; done
command -v jackd >/dev/null && command -v Xvfb >/dev/null || { echo "needs jackd and Xvfb"; exit 1; }

work="$(mktemp -d /tmp/vorlan-jack-xruns.XXXXXX)"
pids=()
stop_all() {  # clients first, the server (the first one started) last
  local n=${#pids[@]} i pid
  for ((i = n - 1; i >= 0; --i)); do
    pid=${pids[$i]}
    kill -TERM "$pid" 2>/dev/null
    # A server killed outright leaves its entry in JACK's shared registry, which holds
    # only a few: give everything time to go in order.
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  pids=()
}
xvfb=""
cleanup() {
  stop_all
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -f /dev/shm/jack_sem.*_vorlan-bench-$$-* 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 300 400); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display"

# The processor state of the heavy runs, as the standalone program stores it in its
# settings ("filterState": JUCE's binary XML block in JUCE's own base64 form).
heavy_state() {
  python3 - <<'PY'
import struct
params = {"control_gate_mode": 1, "control_gate_amount": 60, "stage_super_reverb_on": 1,
          "stage_male_to_female_on": 1, "stage_spooky_on": 1, "stage_megaphone_on": 1,
          "stage_pitch_stereo_on": 1, "atmosphere_reverb_amount": 40, "atmosphere_delay_amount": 30,
          "motion_amount": 60, "power_amount": 50}
xml = '<PARAMETERS>' + ''.join('<PARAM id="%s" value="%s"/>' % kv for kv in params.items()) + '</PARAMETERS>'
body = xml.encode()
data = b"VC2!" + struct.pack("<I", len(body)) + body + b"\0"
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = len(data) * 8
chars = []
for i in range((bits + 5) // 6):
    v = 0
    for b in range(6):
        bit = i * 6 + b
        if bit < bits:
            v |= ((data[bit >> 3] >> (bit & 7)) & 1) << b
    chars.append(table[v])
print("%d.%s" % (len(data), "".join(chars)))
PY
}

prepare_home() {  # prepare_home KIND PERIOD
  local home="$work/home-$1"
  rm -rf "$home"; mkdir -p "$home/.config/Vorlan Audio/VORLAN"
  local state=""
  if [ "$1" = heavy ]; then
    state="  <VALUE name=\"filterState\" val=\"$(heavy_state)\"/>"
    echo 1 >"$home/.config/Vorlan Audio/VORLAN/qualityMode.settings"
  fi
  write_jack_settings "$home/.config/VORLAN.settings" 48000 "$2" "$state"
  echo "$home"
}

run_one() {  # run_one KIND PERIOD [PROGRAM] -> xrun count
  local kind="$1" period="$2" app="${3:-}"
  export JACK_DEFAULT_SERVER="vorlan-bench-$$-$kind-$period-$RANDOM"
  export JACK_NO_START_SERVER=1
  jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p "$period" >"$work/jackd.log" 2>&1 &
  pids+=($!)
  "$probe" --wait-server 10 >/dev/null || { echo "server did not start" >&2; stop_all; echo "-"; return; }
  if [ "$kind" = nothing ]; then
    "$probe" --passthrough $((seconds + 10)) >/dev/null 2>&1 &
    pids+=($!)
    sleep 2
  else
    local home; home="$(prepare_home "$kind" "$period")"
    HOME="$home" "$app" >"$work/app-$kind.log" 2>&1 &
    pids+=($!)
    # Counted from when the program's audio ports are there and have run a while.
    # (jack_lsp itself can hang in libjack while clients come and go: it gets a few seconds.)
    for _ in $(seq 1 100); do timeout -s KILL 3 jack_lsp 2>/dev/null | grep -q "^VORLAN:out_2" && break; sleep 0.2; done
    sleep 3
  fi
  local before; before="$(wc -l <"$work/jackd.log")"
  local result; result="$("$probe" --count-xruns "$seconds" | sed -n 's/^xruns=//p')"
  # Of these, the cycles in which a client had not finished (the rest: the server's own
  # thread woke late, which no client can help).
  local unfinished; unfinished="$(tail -n +"$((before + 1))" "$work/jackd.log" | grep -c 'Process error')"
  stop_all
  rm -f /dev/shm/jack_sem.*_"${JACK_DEFAULT_SERVER}"_* 2>/dev/null
  [ -n "$result" ] && result="$result/$unfinished"
  echo "${result:--}"
}

echo "xruns in ${seconds} s at 48 kHz, JACK dummy backend without real-time priority ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
declare -A results=()
for rep in $(seq 1 "$repeats"); do
  for period in "${periods[@]}"; do
    results[$period,nothing]+="$(run_one nothing "$period") "
    for entry in "${apps[@]}"; do
      for kind in default heavy; do
        results[$period,${entry%%=*} $kind]+="$(run_one "$kind" "$period" "${entry#*=}") "
      done
    done
  done
done
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg); one figure per run, runs in the order made:"
echo "xruns/of them cycles in which a client had not finished (the rest: the server's thread woke late)"
columns=("nothing")
for entry in "${apps[@]}"; do columns+=("${entry%%=*} default" "${entry%%=*} heavy"); done
printf "%-7s" period; for c in "${columns[@]}"; do [ "$c" = nothing ] && c="do-nothing client"; printf " | %-22s" "$c"; done; echo
for period in "${periods[@]}"; do
  printf "%-7s" "$period"
  for c in "${columns[@]}"; do printf " | %-22s" "${results[$period,$c]}"; done
  echo
done
# min / median / max of each cell's totals
summary() {  # summary FIGURES... -> "min/median/max" of the totals (the part before "/")
  local sorted; sorted="$(for f in "$@"; do echo "${f%%/*}"; done | grep -v -- - | sort -n)"
  [ -n "$sorted" ] || { echo "-"; return; }
  local n; n="$(wc -l <<<"$sorted")"
  echo "$(head -n 1 <<<"$sorted")/$(sed -n "$(((n + 1) / 2))p" <<<"$sorted")/$(tail -n 1 <<<"$sorted")"
}
echo "min/median/max of the xruns"
printf "%-7s" period; for c in "${columns[@]}"; do [ "$c" = nothing ] && c="do-nothing client"; printf " | %-22s" "$c"; done; echo
for period in "${periods[@]}"; do
  printf "%-7s" "$period"
  for c in "${columns[@]}"; do read -r -a figures <<<"${results[$period,$c]}"; printf " | %-22s" "$(summary "${figures[@]}")"; done
  echo
done
