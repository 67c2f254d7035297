#!/usr/bin/env bash
# Runs every fuzz harness for a bounded time from its committed seed corpus:
# scripts/run-fuzzers.sh <fuzz build folder> [seconds per harness]
# New inputs a run finds stay in a temporary folder; the committed corpora do not change.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# A fixed seed makes the bounded run in test.sh repeatable; VORLAN_FUZZ_SEED=0 picks a
# fresh one (libFuzzer's default) for exploratory runs.
seed="${VORLAN_FUZZ_SEED:-1}"
build="$1"; seconds="${2:-10}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Undefined behaviour ends the run like a crash does, except the few reports inside the
# system's JUCE listed (with their reasons) in the suppressions file.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$here/fuzz/ubsan-suppressions.txt${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# <program> <corpus folder> [longest input]: the state and per-user file readers take inputs
# up to 1 MB (their corpora hold seeds nested and wide far beyond the stored shapes, which
# the length libFuzzer would pick from the rest of the corpus could never reach).
harnesses=(
  "vorlan_fuzz_presets presets 1048576"
  "vorlan_fuzz_state state 1048576"
  "vorlan_fuzz_midi_bindings midi 1048576"
  "vorlan_fuzz_hotkey_bindings hotkeys 1048576"
  "vorlan_fuzz_macro_links macros 1048576"
  "vorlan_fuzz_soundboard soundboard 1048576"
  "vorlan_fuzz_pad_audio pad-audio"
  "vorlan_fuzz_settings settings 1048576"
  "vorlan_fuzz_update_reply update-reply"
)
# The harnesses run side by side, at most one per processor (VORLAN_FUZZ_JOBS overrides): each
# still gets its own core for its whole time.
parallel="${VORLAN_FUZZ_JOBS:-$(nproc)}"
fuzz_one() {
  local name="$1" corpus="$2" longest="${3:-}"
  mkdir -p "$work/$name"
  if "$build/fuzz/$name" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 ${longest:+-max_len="$longest"} \
       -artifact_prefix="$work/$name-" "$work/$name" "$here/fuzz/corpus/$corpus" 2>"$work/$name.log"; then
    touch "$work/$name.passed"
  fi
}
for entry in "${harnesses[@]}"; do
  read -r name corpus longest <<<"$entry"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "fuzzing $name for ${seconds}s"
  fuzz_one "$name" "$corpus" "$longest" &
done
wait

passed=0; failed=0
for entry in "${harnesses[@]}"; do
  read -r name corpus <<<"$entry"
  if [ -e "$work/$name.passed" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    tail -50 "$work/$name.log"
    # Keep what it found where the caller can reach it.
    mkdir -p "$build/fuzz-artifacts"
    cp "$work/$name"-* "$build/fuzz-artifacts/" 2>/dev/null || true
    echo "$name failed; its input is in $build/fuzz-artifacts/"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
