#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through ctest:
# the main suite (with JUCE's debug checks), the threaded tests under ThreadSanitizer,
# and a bounded libFuzzer run over every file and state reader.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
scripts/setup.sh
jobs="$(nproc)"

scripts/build.sh build/test RelWithDebInfo -DVORLAN_JUCE_CHECKS=ON -DVORLAN_BUILD_TESTS=ON -DVORLAN_BUILD_BENCH=ON
(cd build/test && ctest --output-on-failure --parallel "$jobs" "$@")

# Threaded tests under ThreadSanitizer (the test binary only).
VORLAN_BUILD_TARGET=vorlan_tests scripts/build.sh build/tsan RelWithDebInfo -DVORLAN_JUCE_CHECKS=ON -DVORLAN_SANITIZE=thread -DVORLAN_BUILD_BENCH=OFF
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
   ctest --output-on-failure --parallel "$jobs" -R 'ThreadingTest')

# A short, bounded fuzzing run of every reader (clang, AddressSanitizer + UBSan).
scripts/build.sh build/fuzz RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVORLAN_FUZZ=ON -DVORLAN_BUILD_PLUGIN=OFF -DVORLAN_BUILD_TESTS=OFF -DVORLAN_BUILD_BENCH=OFF
scripts/run-fuzzers.sh build/fuzz
