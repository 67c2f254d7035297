#!/usr/bin/env bash
# Hosts the built VST3 bundle with hostile pad files and reports, per case, how the host
# fared: its exit status, its wall time, its peak memory, and how long destroying the
# plug-in took (while a pad was still loading, for the slow cases). The files are made here,
# sparse where they are large, so they cost almost no disk.
#   scripts/measure-pad-loads.sh <vorlan_pad_load_probe> <seconds to play> <VORLAN.vst3>...
# (several bundles: the same files through each, for a before/after table). The probe is
# tests/host/PadLoadProbe.cpp (built with the tests of a plug-in build).
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
probe="$(readlink -f "$1")"; seconds="$2"; shift 2
bundles=()
for b in "$@"; do bundles+=("$(readlink -f "$b")"); done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

mp3="$here/tests/fixtures/sine440-44k1-mono.mp3"
"$probe" --make flac-48000-5 flac-then-zeros.flac && truncate -s +512M flac-then-zeros.flac
printf 'RIFF\xf8\xff\xff\x0fWAVE' >empty-chunks.wav && truncate -s 256M empty-chunks.wav
cp "$mp3" sparse-3g.mp3 && truncate -s 3G sparse-3g.mp3
cp "$mp3" mp3-then-zeros.mp3 && truncate -s +1G mp3-then-zeros.mp3
python3 - "$mp3" <<'PY'
import struct, sys
mp3 = open(sys.argv[1], 'rb').read()
# An ID3 tag of 50 MB (its length in four 7-bit bytes), sparse, before the audio.
size = 50 * 1024 * 1024
with open('id3-50m.mp3', 'wb') as f:
    f.write(b'ID3\x04\x00\x00' + bytes([(size >> 21) & 0x7f, (size >> 14) & 0x7f, (size >> 7) & 0x7f, size & 0x7f]))
    f.seek(10 + size)
    f.write(mp3)
# A million empty junk chunks, then a format chunk and a second of 16-bit mono audio.
fmt = struct.pack('<4sIHHIIHH', b'fmt ', 16, 1, 1, 48000, 96000, 2, 16)
data = b'data' + struct.pack('<I', 96000) + bytes(96000)
body = b'WAVE' + b'JUNK\0\0\0\0' * 1000000 + fmt + data
open('million-chunks.wav', 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
PY
"$probe" --make flac-384000-599 silence-384k-9m59.flac
"$probe" --make flac-384000-3600 silence-384k-1h.flac

run_case() {
  local name="$1"; shift
  [[ "$name" =~ ${VORLAN_MEASURE_CASES:-.} ]] || return 0
  local home="$work/home-$name-$RANDOM" entries="" f
  mkdir -p "$home/.config/Vorlan Audio/VORLAN"
  for f in "$@"; do
    entries="$entries${entries:+,}{\"path\":\"$work/$f\",\"mode\":0,\"retrigger\":0,\"gain\":0.0}"
  done
  echo "[$entries]" >"$home/.config/Vorlan Audio/VORLAN/soundboard.json"
  env -i HOME="$home" PATH="$PATH" /usr/bin/time -v "$probe" "$bundle" "$seconds" >"$work/$name.out" 2>"$work/$name.time"
  local status wall rss destroyed host
  status="$(sed -n 's/^\s*Exit status: //p' "$work/$name.time")"
  grep -q "terminated by signal" "$work/$name.time" && status="$(grep -o 'terminated by signal [0-9]*' "$work/$name.time")"
  wall="$(sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/$name.time")"
  rss="$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/$name.time")"
  destroyed="$(sed -n 's/^destroyed in //p' "$work/$name.out")"
  host="$(sed -n 's/^host peak \([0-9]*\) kB/\1/p' "$work/$name.out")"
  printf '%-26s %-26s %-9s %8s MB  host %6s MB  destroy %s\n' "$name" "exit $status" "$wall" "$((rss / 1024))" \
    "$([ -n "$host" ] && echo $((host / 1024)) || echo -)" "${destroyed:--}"
}

for bundle in "${bundles[@]}"; do
echo "$bundle"
printf '%-26s %-26s %-9s %11s  %14s  %s\n' case "exit status" wall "peak RSS" "host's own" "destroy time"
run_case none
run_case flac-then-512MB-zeros flac-then-zeros.flac
run_case wav-256MB-empty-chunks empty-chunks.wav
run_case mp3-sparse-3GB sparse-3g.mp3
run_case mp3-50MB-id3-tag id3-50m.mp3
run_case wav-million-chunks million-chunks.wav
run_case flac-384k-9m59 silence-384k-9m59.flac
run_case flac-384k-9m59-two-pads silence-384k-9m59.flac silence-384k-9m59.flac
run_case flac-384k-one-hour silence-384k-1h.flac
run_case mp3-then-1GB-zeros mp3-then-zeros.mp3
done
