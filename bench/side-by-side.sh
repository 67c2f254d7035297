#!/usr/bin/env bash
# Two benchmark programs side by side: an older build beside this one, in one run.
#
#   bench/side-by-side.sh OLD_BENCH NEW_BENCH [FILTER] [ROUNDS] [CPU]
#
# OLD_BENCH and NEW_BENCH are vorlan_bench programs (for example build/bench/bench/vorlan_bench
# of two checkouts). Each round runs every case of FILTER (a --benchmark_filter regular
# expression; default: the whole chain at 16, 128 and 512 samples) once in each program, in
# turn, pinned to one CPU (default 0), so that a machine whose speed drifts treats both alike.
# Prints, per case, the median real-time factor of each program over ROUNDS (default 5) and
# the new one's change in per cent. A benchmark, not a test: the figures depend on the machine.
set -eu
old="$1"; new="$2"
filter="${3:-^BM_(Defaults|WorstCase)/(128|512)/|^BM_ModulesOff/}"
rounds="${4:-5}"; cpu="${5:-0}"
for program in "$old" "$new"; do [ -x "$program" ] || { echo "no program $program"; exit 1; }; done

work="$(mktemp -d /tmp/vorlan-side-by-side.XXXXXX)"
trap 'rm -rf "$work"' EXIT
for round in $(seq 1 "$rounds"); do
  for side in old new; do
    program="$old"; [ "$side" = new ] && program="$new"
    taskset -c "$cpu" "$program" --benchmark_filter="$filter" --benchmark_format=csv \
      2>/dev/null >"$work/$side.$round.csv"
  done
done

python3 - "$work" "$rounds" <<'EOF'
import csv, glob, os, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
factors = {}  # case -> side -> [realtime_factor]
order = []
for side in ("old", "new"):
    for path in sorted(glob.glob(os.path.join(work, side + ".*.csv"))):
        lines = open(path).read().splitlines()
        start = next(i for i, l in enumerate(lines) if l.startswith("name,"))
        for row in csv.DictReader(lines[start:]):
            name = row["name"].replace("/process_time", "")
            value = row.get("realtime_factor") or ""
            if not value:
                continue
            if name not in factors:
                factors[name] = {"old": [], "new": []}
                order.append(name)
            factors[name][side].append(float(value))
print(f"{'case':36} {'old':>9} {'new':>9} {'change':>8}   (median real-time factor of {rounds} rounds)")
for name in order:
    o, n = factors[name]["old"], factors[name]["new"]
    if not o or not n:
        continue
    mo, mn = statistics.median(o), statistics.median(n)
    print(f"{name:36} {mo:9.1f} {mn:9.1f} {100.0 * (mn / mo - 1.0):+7.1f} %")
EOF
