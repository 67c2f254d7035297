#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh <folder> <build type> [extra cmake args...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"; type="$2"; shift 2
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # JUCE stamps build dates into juce_core: let ccache ignore time macros.
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER="cmake;-E;env;CCACHE_SLOPPINESS=time_macros;CCACHE_BASEDIR=$here;CCACHE_NOHASHDIR=true;ccache"
            -DCMAKE_CXX_COMPILER_LAUNCHER="cmake;-E;env;CCACHE_SLOPPINESS=time_macros;CCACHE_BASEDIR=$here;CCACHE_NOHASHDIR=true;ccache")
fi
# clang unless the caller names another compiler (a later -DCMAKE_CXX_COMPILER wins): with
# precompiled headers it builds a tree in half of GCC's time, and the tests then check the
# program run.sh builds.
compiler=()
if command -v clang++ >/dev/null 2>&1; then compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++); fi
# A folder configured with another compiler starts afresh: on a compiler change CMake drops
# its cache, and with it every option given here (a sanitizer build would quietly build
# without its sanitizer).
wanted=""
for a in ${compiler[@]+"${compiler[@]}"} "$@"; do
  case "$a" in -DCMAKE_CXX_COMPILER=*) wanted="${a#*=}";; esac
done
if [ -n "$wanted" ] && [ -f "$dir/CMakeCache.txt" ]; then
  cached="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt")"
  resolve() { readlink -f "$(command -v "$1" || echo "$1")"; }
  if [ -z "$cached" ] || [ "$(resolve "$cached")" != "$(resolve "$wanted")" ]; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
fi
linker=()
# VORLAN_LINKER picks the linker (for example lld) for every program and module of the build.
if [ -n "${VORLAN_LINKER:-}" ]; then
  for kind in EXE SHARED MODULE; do linker+=(-DCMAKE_${kind}_LINKER_FLAGS="-fuse-ld=$VORLAN_LINKER"); done
fi
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" ${compiler[@]+"${compiler[@]}"} ${linker[@]+"${linker[@]}"} "$@" >/dev/null
# VORLAN_BUILD_JOBS caps the compile jobs (several builds sharing one machine).
jobs="${VORLAN_BUILD_JOBS:-$(nproc)}"
# VORLAN_BUILD_TARGET builds only the targets it names, separated by spaces (for example the
# tests of a sanitizer build).
read -r -a targets <<<"${VORLAN_BUILD_TARGET:-}"
cmake --build "$dir" --parallel "$jobs" ${targets[@]+--target "${targets[@]}"}
