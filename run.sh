#!/usr/bin/env bash
# Installs what is missing, builds the standalone program and the VST3 plug-in, and
# starts the standalone program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
scripts/setup.sh
scripts/build.sh build/release Release -DVORLAN_BUILD_TESTS=OFF -DVORLAN_BUILD_BENCH=OFF
echo "VST3 plug-in: $here/build/release/VORLAN_artefacts/Release/VST3/VORLAN.vst3"
exec "$here/build/release/VORLAN_artefacts/Release/Standalone/VORLAN" "$@"
