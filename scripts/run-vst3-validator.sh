#!/usr/bin/env bash
# Runs Steinberg's VST3 validator on a built bundle: its extensive tests once with one
# instance for all tests and once with a new instance per test (every test then starts from
# a fresh initialise and ends with terminate).
#   VORLAN_VST3_VALIDATOR=/path/to/validator scripts/run-vst3-validator.sh [VORLAN.vst3]
# The bundle defaults to the test tree's (build/test). The validator is not part of this
# repository and nothing here fetches it: build its `validator` target from Steinberg's
# VST3 SDK outside the repository (scripts/build-vst3-validator.sh). Without
# VORLAN_VST3_VALIDATOR the run is skipped (exit status 0, with a message saying so).
# VORLAN_VST3_VALIDATOR_PRELOAD, if set, is preloaded into the validator alone (for a
# bundle built with AddressSanitizer: the sanitizer's shared runtime).
# Fails when the validator fails a test or cannot load the bundle, and when the plug-in
# prints a JUCE assertion or a leak (a bundle built with VORLAN_JUCE_CHECKS=ON, as the test
# tree is) or a sanitizer report: the validator's own exit status ignores those.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bundle="${1:-$here/build/test/VORLAN_artefacts/RelWithDebInfo/VST3/VORLAN.vst3}"
validator="${VORLAN_VST3_VALIDATOR:-}"

if [ -z "$validator" ]; then
  echo "vst3-validator: skipped: set VORLAN_VST3_VALIDATOR to Steinberg's validator program"
  exit 0
fi
if [ ! -x "$validator" ]; then
  echo "vst3-validator: VORLAN_VST3_VALIDATOR=$validator is not an executable program" >&2
  exit 2
fi
if [ ! -d "$bundle" ]; then
  echo "vst3-validator: no bundle at $bundle (build the target VORLAN_VST3 first)" >&2
  exit 2
fi
bundle="$(readlink -f "$bundle")"

# A private home: the plug-in writes its settings and files under it, never the user's.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
preload=()
if [ -n "${VORLAN_VST3_VALIDATOR_PRELOAD:-}" ]; then
  preload=("LD_PRELOAD=$VORLAN_VST3_VALIDATOR_PRELOAD")
fi

failed=0
run() {
  local name="$1"; shift
  local log="$work/$name.log"
  # No display: the validator opens no editor, and the plug-in must load without one.
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME \
     HOME="$work/home" \
     ${preload[@]+"${preload[@]}"} "$validator" "$@" "$bundle") >"$log" 2>&1
  local rc=$?
  local result
  result="$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed' "$log" | tail -n 1)"
  local problems
  problems="$(grep -E '\[Failed\]|JUCE Assertion failure|Leaked objects detected|ERROR: (Address|Leak|Thread)Sanitizer|runtime error:' "$log" | sort | uniq -c)"
  if [ "$rc" -ne 0 ] || [ -z "$result" ] || [ -n "$problems" ] || ! grep -q ', 0 tests failed' <<<"$result"; then
    failed=1
    echo "vst3-validator: $name: FAILED (exit status $rc) ${result:-no result line}"
    [ -n "$problems" ] && echo "$problems"
    # The failed tests with the lines that lead to them, and the end of the output.
    grep -E -B 12 '\[Failed\]' "$log" | tail -n 120
    tail -n 40 "$log"
    cp "$log" "${TMPDIR:-/tmp}/vorlan-vst3-validator-$name.log" &&
      echo "vst3-validator: full output in ${TMPDIR:-/tmp}/vorlan-vst3-validator-$name.log"
  else
    echo "vst3-validator: $name: $result"
  fi
}

echo "vst3-validator: $("$validator" -version 2>&1 | grep -m1 -i 'validator' || echo "$validator")"
echo "vst3-validator: bundle $bundle"
run extensive -e
run extensive-instance-per-test -e -l
exit $failed
