#!/usr/bin/env bash
# Loads the built VST3 bundle in JUCE's hosting with inputs made as an attacker or a broken
# disk would make them, one fresh process and private home folder per case, and prints for
# each the exit status, the wall time, the peak memory and the probe's own timings:
#   scripts/probe-hostile-inputs.sh <vorlan_host_test program> <VORLAN.vst3> [seconds per case]
# (the host program is built by the test tree: build/test/tests/vorlan_host_test_artefacts/...)
# A case that runs past its time is stopped (exit 124). Nothing outside a temporary folder
# is touched.
set -euo pipefail
host="$(readlink -f "$1")"; bundle="$(readlink -f "$2")"; limit="${3:-30}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

repeat() { local text="$1" count="$2"; printf "%${count}s" "" | sed "s/ /$(printf '%s' "$text" | sed 's/[\/&]/\\&/g')/g"; }

# JUCE's binary XML block: "VC2!", the text's length + 1 (little-endian), the text, a NUL.
state_block() {
  local text="$1" out="$2" n
  n=$(( $(wc -c <"$text") + 1 ))
  { printf 'VC2!'
    printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $(((n >> 8) & 255)))"
    printf "\\x$(printf %02x $(((n >> 16) & 255)))\\x$(printf %02x $(((n >> 24) & 255)))"
    cat "$text"; printf '\0'; } >"$out"
}

header='<?xml version="1.0" encoding="UTF-8"?> '
deep_state() {
  { printf '%s<PARAMETERS>' "$header"; repeat '<a>' "$1"; repeat '</a>' "$1"
    printf '<PARAM id="global_output_gain_db" value="-3"/></PARAMETERS>'; } >"$work/text"
  state_block "$work/text" "$2"
}
wide_state() {
  { printf '%s<PARAMETERS' "$header"; seq -f ' a%g="1"' 1 "$1" | tr -d '\n'
    printf '><PARAM id="global_output_gain_db" value="-3"/></PARAMETERS>'; } >"$work/text"
  state_block "$work/text" "$2"
}

printf '%-44s %5s %8s %9s  %s\n' "case" "exit" "wall s" "peak MB" "probe (ms)"
run_case() {
  local name="$1" block="${2:-}"
  local home="$work/home-$name" status
  local folder="$home/.config/Vorlan Audio/VORLAN"
  mkdir -p "$folder"
  [ -n "${PREPARE:-}" ] && (cd "$folder" && eval "$PREPARE")
  set +e
  env -i PATH="$PATH" HOME="$home" DISPLAY= timeout -s KILL "$limit" /usr/bin/time -f '%e %M' -o "$work/time" \
    "$host" --load-probe ${block:+"$block"} "$bundle" >"$work/out" 2>&1
  status=$?
  set -e
  local wall peak
  if [ -s "$work/time" ] && read -r wall peak < <(grep -E '^[0-9.]+ [0-9]+$' "$work/time" | tail -1); then
    peak=$((peak / 1024))
  else
    wall=">$limit"; peak="?"
  fi
  local probe
  probe="$(grep -E '^(created|restored|saved|deleted)' "$work/out" | sed -E 's/ ms.*//; s/saved again/again/' | tr '\n' ' ' || true)"
  [ -n "${AFTER:-}" ] && probe="$probe| $(cd "$folder" && eval "$AFTER" || true)"
  printf '%-44s %5s %8s %9s  %s\n' "$name" "$status" "$wall" "$peak" "$probe"
  rm -rf "$home" "$work/time"
}

# Plug-in state blocks from a host's session.
deep_state 20000 "$work/deep20k"; deep_state 40000 "$work/deep40k"
wide_state 30000 "$work/wide30k"; wide_state 100000 "$work/wide100k"
run_case "nothing stored"
run_case "state 20,000 deep" "$work/deep20k"
run_case "state 40,000 deep ($(($(wc -c <"$work/deep40k") / 1024)) KB)" "$work/deep40k"
run_case "state 30,000 attributes" "$work/wide30k"
run_case "state 100,000 attributes" "$work/wide100k"

# Per-user files.
{ repeat '[' 100000; repeat ']' 100000; } >"$work/deep.json"
for f in soundboard.json midiBindings.json hotkeyBindings.json macroLinks.json; do
  PREPARE="cp '$work/deep.json' $f" AFTER="ls | grep -c corrupt | sed 's/$/ kept aside/'" run_case "$f 100,000 deep"
done
for f in soundboard.json midiBindings.json hotkeyBindings.json macroLinks.json qualityMode.settings; do
  PREPARE="mkfifo $f" run_case "$f a FIFO"
done
PREPARE="ln -s /dev/zero midiBindings.json" run_case "midiBindings.json linked to /dev/zero"
# 50 MB of well-formed bindings.
{ printf '['; repeat '{"type":0,"channel":1,"number":7,"target":"global_output_gain_db"},' 780000
  printf '{"type":0}]'; } >"$work/big.json"
PREPARE="cp '$work/big.json' midiBindings.json" run_case "midiBindings.json of $(($(wc -c <"$work/big.json") / 1048576)) MB"

# Temporary files of writers killed in the middle of a save: 17 of processes that are gone
# (a minute old) and one of this script's live shell.
sh -c 'exit 0' & wait $!; dead=$!
leftovers="for i in \$(seq 1 17); do : >.soundboard.json.tmp-$(printf %x "$dead")-\$i; done; : >.midiBindings.json.tmp-$(printf %x $$)-1; touch -d '1 minute ago' .*.tmp-*"
PREPARE="$leftovers" AFTER="ls -A | grep -c '\.tmp-' | sed 's/$/ temporary files left/'" run_case "18 temporary files, 17 of dead writers"
