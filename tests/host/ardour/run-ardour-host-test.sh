#!/usr/bin/env bash
# The built VORLAN.vst3 in Ardour itself:
#   run-ardour-host-test.sh <VORLAN.vst3> <work folder> [<patched juce_VST3_Wrapper.cpp>]
#
# Everything Ardour and the plug-in write goes into the work folder (a private HOME and XDG
# folders): the bundle is copied into its ~/.vst3 and scanned with Ardour's own scanner, the
# test voice scripts go into its Ardour script folder, and the plug-in's settings (a learned
# CC 7 bound to Output Gain; the quality mode) into its application-data folder. Then
# ardour7-lua runs ardour-host-test.lua twice on the dummy backend: once with the plug-in's
# default quality mode, once in studio mode (a setting every instance of a process shares).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bundle="$(cd "$1" && pwd)"
work="$2"
# The plug-in's VST3 wrapper source (the patched copy in the build folder), to tell the one
# assertion Ardour itself causes from the plug-in's own.
wrapper="${3:-}"

for tool in ardour7-lua /usr/lib/ardour7/ardour-vst3-scanner; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAILED: $tool is missing (Debian's ardour package; scripts/setup.sh installs it)"
    exit 1
  fi
done

rm -rf "$work"
mkdir -p "$work"
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Ardour trusts its scan cache only when it is newer than the module, and stores the cache's
# time in whole seconds: the copy keeps the build's (older) time.
cp -a "$bundle" "$HOME/.vst3/"
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$HOME/.vst3/$(basename "$bundle")" >"$work/scan.log" 2>&1

# The test voice and tone, and the script that sends the controller.
cp "$here/test-voice.lua" "$here/test-cc.lua" "$here/test-tone.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"

settings="$HOME/.config/Vorlan Audio/VORLAN"
mkdir -p "$settings"
cat >"$settings/midiBindings.json" <<'EOF'
[{"type": "parameter", "channel": 1, "isNoteOn": false, "ccOrNote": 7, "paramID": "global_output_gain_db", "padIndex": -1}]
EOF

status=0
for studio in 0 1; do
  printf '%s' "$studio" >"$settings/qualityMode.settings"
  log="$work/ardour-$studio.log"
  VORLAN_ARDOUR_SESSION="$work/session-$studio" VORLAN_ARDOUR_STUDIO="$studio" \
    timeout 240 ardour7-lua "$here/ardour-host-test.lua" >"$log" 2>&1 || true
  # Ardour's own chatter stays in the log; the cases and failures are shown.
  grep -E '^(dry|case|FAILED|RESULT|Error|.*lua:[0-9]+:)' "$log" || true
  # Ardour switches the plug-in's MIDI bus while it is active when it closes a session
  # (the wrapper's activateBus asserts on that): a fault of the host, left out here. Every
  # other assertion of the plug-in fails the run.
  host_fault=none
  if [ -n "$wrapper" ]; then
    host_fault="$(awk '/tresult PLUGIN_API activateBus/ { inside = 1 } inside && /jassert \(! active\);/ { print NR; exit }' "$wrapper")"
  fi
  assertions="$(grep -o 'JUCE Assertion failure in [^ ]*' "$log" | grep -v "juce_VST3_Wrapper.cpp:$host_fault\$" | sort | uniq -c || true)"
  if [ -n "$assertions" ]; then
    echo "FAILED: the plug-in's assertions fired in Ardour:"
    echo "$assertions"
    status=1
  fi
  if ! grep -q '^RESULT ok' "$log"; then
    echo "FAILED: the Ardour run $( [ "$studio" = 1 ] && echo "in studio mode " )did not pass (log: $log)"
    status=1
  fi
done
# A passing run keeps only its logs (the sessions' bounces and the bundle's copy are large).
if [ "$status" = 0 ]; then
  rm -rf "$work"/session-* "$HOME/.vst3"
fi
exit $status
