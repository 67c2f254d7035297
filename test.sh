#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through ctest:
# the main suite (with JUCE's debug checks), the threaded tests under ThreadSanitizer,
# and a bounded libFuzzer run over every file and state reader.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
scripts/setup.sh
jobs="$(nproc)"
# Every build links with lld: GNU ld takes several times as long on these programs' debug info.
export VORLAN_LINKER=lld
# Line tables only (-g1): file and line in every stack trace and sanitizer report, at two
# thirds of the compile time full debug info costs (for debugging sessions, build a tree
# of your own with plain RelWithDebInfo or Debug).
lines_only=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

# A failing test gets one more run (a real fault fails both; see below). Every test that needed
# it is named in the closing summary, so a flaky test is seen and mended rather than hidden.
retried="$(mktemp)"
trap 'rm -f "$retried"' EXIT
# ctest_with_retry <label> [ctest args...]: ctest in the current folder, failing tests run twice.
ctest_with_retry() {
  local label="$1"; shift
  local log; log="$(mktemp)"
  local rc=0
  ctest --output-on-failure --parallel "$jobs" --repeat until-pass:2 "$@" 2>&1 | tee "$log" || rc=$?
  # A first run that failed prints "Test #N: name ...***Failed" (or Timeout, Exception); the
  # name then counts as retried unless its last run failed too (then ctest fails anyway).
  sed -n -E 's/^.*Test +#[0-9]+: ([^ ]+) .*\*\*\*(Failed|Timeout|Exception).*$/\1/p' "$log" | sort -u | sed "s|^|$label: |" >>"$retried"
  rm -f "$log"
  return $rc
}
report_retries() {
  if [ -s "$retried" ]; then
    echo "Tests that passed only on their second run (flaky: mend them):"
    sed 's/^/  /' "$retried"
  else
    echo "No test needed a second run."
  fi
}

# The benchmarks are not built here: no test runs them (README, "Benchmarks").
scripts/build.sh build/test RelWithDebInfo "${lines_only[@]}" -DVORLAN_JUCE_CHECKS=ON -DVORLAN_BUILD_TESTS=ON \
  -DVORLAN_BUILD_BENCH=OFF
# The editor tests drive real windows on a virtual display and a few engine tests watch
# other threads: on a starved machine their timing can slip, so a failing test gets one
# more run (a real fault fails both).
(cd build/test && ctest_with_retry main "$@")

# The engine without x86-specific code (generic vector extensions only, as other processors
# build it): the engine and control tests once more, the test binary only.
VORLAN_BUILD_TARGET=vorlan_tests scripts/build.sh build/portable RelWithDebInfo "${lines_only[@]}" -DVORLAN_JUCE_CHECKS=ON \
  -DVORLAN_PORTABLE_SIMD=ON -DVORLAN_BUILD_PLUGIN=OFF -DVORLAN_BUILD_BENCH=OFF
(cd build/portable && ctest_with_retry portable -E 'ThreadingTest|_NOT_BUILT')

# Threaded tests under ThreadSanitizer: the test binary, built from the test files that hold them.
threaded='ThreadingTest'
VORLAN_BUILD_TARGET=vorlan_tests scripts/build.sh build/tsan RelWithDebInfo "${lines_only[@]}" -DVORLAN_JUCE_CHECKS=ON -DVORLAN_SANITIZE=thread \
  -DVORLAN_BUILD_BENCH=OFF -DVORLAN_TEST_SUITES="$threaded"
# Sanitized runs are several times slower: a test that times a quit gets its second run too.
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
   ctest_with_retry tsan -R "$threaded")

# One clang build with AddressSanitizer and UBSan serves two checks: its objects carry
# libFuzzer's coverage hooks too, so the fuzz harnesses and the window tests link the same ones.
# Window lifetimes: the settings window refers to the processor, so closing the editor or
# deleting the plug-in while it is open must leave nothing dangling.
lifetimes='SettingsWindowTest|PadImportTest'
VORLAN_BUILD_TARGET="vorlan_editor_tests vorlan_fuzzers" scripts/build.sh build/asan RelWithDebInfo "${lines_only[@]}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORLAN_JUCE_CHECKS=ON -DVORLAN_SANITIZE=address,undefined \
  -DVORLAN_FUZZ=ON -DVORLAN_BUILD_PLUGIN=OFF -DVORLAN_BUILD_BENCH=OFF -DVORLAN_TEST_SUITES="$lifetimes"
(cd build/asan && ASAN_OPTIONS="detect_leaks=0:halt_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
   ctest_with_retry asan -R "$lifetimes")

# A short, bounded fuzzing run of every reader.
scripts/run-fuzzers.sh build/asan
report_retries
