#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12, and fetches
# RNNoise into third_party/ (git-ignored). Idempotent: quick when all is there.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export DEBIAN_FRONTEND=noninteractive

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "setup: run as root or install sudo" >&2; exit 1; fi
fi

packages=(
  juce-modules-source libasound2-dev libjack-jackd2-dev libfreetype-dev libx11-dev libxext-dev
  libxcursor-dev libxinerama-dev libxrandr-dev libxrender-dev libxcomposite-dev libgl-dev
  libxi-dev libxtst-dev libcurl4-gnutls-dev libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev ladspa-sdk
  pkg-config ninja-build ccache libgtest-dev libbenchmark-dev xvfb xauth cmake g++ dpkg-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  clang lld libclang-rt-14-dev fonts-manrope
  jackd2 ardour openbox xdotool
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  # jackd2 asks whether to allow real-time scheduling for the audio group; the tests run
  # the server without real-time priority, so answer "no" instead of waiting for a user.
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# RNNoise: not packaged for Debian 12. Fetch the static library from Debian's
# newer suites through a private apt state, never touching the system's sources.
rn="$here/third_party/rnnoise"
if [ ! -f "$rn/lib/librnnoise.a" ] || [ ! -f "$rn/include/rnnoise.h" ]; then
  "$here/scripts/fetch-rnnoise.sh" "$rn"
fi
