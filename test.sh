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
# The editor tests drive real windows on a virtual display and a few engine tests watch
# other threads: on a starved machine their timing can slip, so a failing test gets one
# more run (a real fault fails both).
(cd build/test && ctest --output-on-failure --parallel "$jobs" --repeat until-pass:2 "$@")

# The engine without x86-specific code (generic vector extensions only, as other processors
# build it): the engine and control tests once more, the test binary only.
VORLAN_BUILD_TARGET=vorlan_tests scripts/build.sh build/portable RelWithDebInfo -DVORLAN_JUCE_CHECKS=ON \
  -DVORLAN_PORTABLE_SIMD=ON -DVORLAN_BUILD_PLUGIN=OFF -DVORLAN_BUILD_BENCH=OFF
(cd build/portable && ctest --output-on-failure --parallel "$jobs" --repeat until-pass:2 -E 'ThreadingTest|_NOT_BUILT')

# Threaded tests under ThreadSanitizer (the test binary only).
VORLAN_BUILD_TARGET=vorlan_tests scripts/build.sh build/tsan RelWithDebInfo -DVORLAN_JUCE_CHECKS=ON -DVORLAN_SANITIZE=thread -DVORLAN_BUILD_BENCH=OFF
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
   ctest --output-on-failure --parallel "$jobs" -R 'ThreadingTest')

# Window lifetimes under AddressSanitizer: the settings window refers to the processor, so
# closing the editor or deleting the plug-in while it is open must leave nothing dangling.
VORLAN_BUILD_TARGET=vorlan_editor_tests scripts/build.sh build/asan RelWithDebInfo -DVORLAN_JUCE_CHECKS=ON -DVORLAN_SANITIZE=address,undefined -DVORLAN_BUILD_BENCH=OFF
(cd build/asan && ASAN_OPTIONS="detect_leaks=0:halt_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
   ctest --output-on-failure --parallel "$jobs" -R 'SettingsWindowTest|PadImportTest')

# A short, bounded fuzzing run of every reader (clang, AddressSanitizer + UBSan).
scripts/build.sh build/fuzz RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVORLAN_FUZZ=ON -DVORLAN_BUILD_PLUGIN=OFF -DVORLAN_BUILD_TESTS=OFF -DVORLAN_BUILD_BENCH=OFF
scripts/run-fuzzers.sh build/fuzz
