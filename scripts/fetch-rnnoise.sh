#!/usr/bin/env bash
# Fetches RNNoise into $1 as include/rnnoise.h and lib/librnnoise.a.
# First choice: Debian's librnnoise-dev package from the testing/unstable suites,
# downloaded with a private apt configuration (the system's sources stay as they are).
# Fallback: the RNNoise sources inside Debian 12's obs-studio source package.
set -euo pipefail
dest="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mirror="$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)"
[ -n "$mirror" ] || mirror="$(awk '$1=="deb"{print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)"
[ -n "$mirror" ] || { echo "fetch-rnnoise: no Debian mirror configured" >&2; exit 1; }

mkdir -p "$work/etc/sources.list.d" "$work/lists/partial" "$work/cache/archives/partial"
aptopts=(-o "Dir::Etc::SourceList=$work/etc/sources.list" -o "Dir::Etc::SourceParts=$work/etc/sources.list.d"
         -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o "Debug::NoLocking=1"
         -o "APT::Sandbox::User=root")

try_package() {
  echo "deb $mirror forky main" > "$work/etc/sources.list"
  echo "deb $mirror sid main" >> "$work/etc/sources.list"
  apt-get "${aptopts[@]}" update -q >/dev/null 2>&1 || return 1
  (cd "$work" && apt-get "${aptopts[@]}" download librnnoise-dev >/dev/null 2>&1) || return 1
  local deb; deb="$(ls "$work"/librnnoise-dev_*.deb 2>/dev/null | head -1)"
  [ -n "$deb" ] || return 1
  dpkg-deb -x "$deb" "$work/x"
  local hdr lib
  hdr="$(find "$work/x" -name rnnoise.h | head -1)"
  lib="$(find "$work/x" -name librnnoise.a | head -1)"
  [ -n "$hdr" ] && [ -n "$lib" ] || return 1
  mkdir -p "$dest/include" "$dest/lib"
  cp "$hdr" "$dest/include/rnnoise.h"
  cp "$lib" "$dest/lib/librnnoise.a"
}

try_obs_sources() {
  echo "deb-src $mirror bookworm main" > "$work/etc/sources.list"
  apt-get "${aptopts[@]}" update -q >/dev/null 2>&1 || return 1
  (cd "$work" && apt-get "${aptopts[@]}" source --download-only obs-studio >/dev/null 2>&1) || return 1
  local tarball; tarball="$(ls "$work"/obs-studio_*.orig.tar.* 2>/dev/null | head -1)"
  [ -n "$tarball" ] || return 1
  mkdir -p "$work/src"
  tar -xf "$tarball" -C "$work/src" --wildcards '*/plugins/obs-filters/rnnoise/*'
  local dir; dir="$(find "$work/src" -type d -path '*obs-filters/rnnoise' | head -1)"
  [ -n "$dir" ] || return 1
  local objs=()
  for f in denoise.c rnn.c rnn_data.c rnn_reader.c pitch.c kiss_fft.c celt_lpc.c; do
    [ -f "$dir/src/$f" ] || continue
    cc -O2 -fPIC -fvisibility=hidden -DCOMPILE_OPUS -I"$dir/include" -I"$dir/src" -c "$dir/src/$f" -o "$work/${f%.c}.o"
    objs+=("$work/${f%.c}.o")
  done
  [ ${#objs[@]} -gt 0 ] || return 1
  mkdir -p "$dest/include" "$dest/lib"
  ar rcs "$dest/lib/librnnoise.a" "${objs[@]}"
  cp "$dir/include/rnnoise.h" "$dest/include/rnnoise.h"
  touch "$dest/.no-frame-size"
}

if try_package; then
  echo "fetch-rnnoise: librnnoise-dev from Debian's archive"
elif try_obs_sources; then
  echo "fetch-rnnoise: built from Debian 12's obs-studio sources"
else
  echo "fetch-rnnoise: could not obtain RNNoise" >&2
  exit 1
fi
