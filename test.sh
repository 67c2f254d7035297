#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through ctest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
scripts/setup.sh
scripts/build.sh build/test RelWithDebInfo -DVORLAN_JUCE_CHECKS=ON -DVORLAN_BUILD_TESTS=ON -DVORLAN_BUILD_BENCH=ON
cd build/test
ctest --output-on-failure --parallel "$(nproc)" "$@"
