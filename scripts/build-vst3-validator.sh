#!/usr/bin/env bash
# Builds only the `validator` program of Steinberg's VST3 SDK, for scripts/run-vst3-validator.sh.
#   scripts/build-vst3-validator.sh <VST3 SDK source folder> <build folder>
# The SDK folder is a checkout of Steinberg's vst3sdk with its submodules base, cmake,
# pluginterfaces and public.sdk (the others are not needed); keep it and the build folder
# outside this repository. Nothing here downloads anything. Measured with SDK 3.7.14: some
# 90 files, under two minutes on four cores, seconds again through ccache.
# Prints the validator's path last.
set -euo pipefail
sdk="$(readlink -f "$1")"; build="$2"
for f in base/CMakeLists.txt cmake/modules/SMTG_VST3_SDK.cmake pluginterfaces/CMakeLists.txt \
         public.sdk/samples/vst-hosting/validator/CMakeLists.txt; do
  if [ ! -f "$sdk/$f" ]; then
    echo "build-vst3-validator: $sdk/$f is missing (a checkout without its submodules?)" >&2
    exit 2
  fi
done
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# No sample plug-ins, no VSTGUI, no hosting examples (the editor host needs gtkmm): the
# validator is built whatever these say.
cmake -S "$sdk" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF \
  -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=OFF -DSMTG_CREATE_PLUGIN_LINK=OFF -DSMTG_RUN_VST_VALIDATOR=OFF \
  ${launcher[@]+"${launcher[@]}"} >/dev/null
cmake --build "$build" --target validator --parallel "${VORLAN_BUILD_JOBS:-$(nproc)}"
readlink -f "$build/bin/Release/validator"
