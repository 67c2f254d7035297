#!/usr/bin/env bash
# Runs every fuzz harness for a bounded time from its committed seed corpus:
# scripts/run-fuzzers.sh <fuzz build folder> [seconds per harness]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"; seconds="${2:-20}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() {
  local name="$1" corpus="$2"
  mkdir -p "$work/$name"
  echo "fuzzing $name for ${seconds}s"
  "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" "$work/$name" "$here/fuzz/corpus/$corpus" 2>"$work/$name.log" || {
      tail -50 "$work/$name.log"; echo "1 passed, 1 failed"; exit 1; }
}
run vorlan_fuzz_presets presets
echo "fuzz: 1 passed, 0 failed"
