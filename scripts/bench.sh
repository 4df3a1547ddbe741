#!/usr/bin/env bash
# Builds the benchmarks and the host in release mode (build/bench), measures the core on the
# generated large workspace, then the cold start of serve mode on a data folder seeded with it,
# then click → shown in the page on the large and on a tiny workspace, and prints every figure
# next to its budget. Installs what it needs first, like the other scripts.
# Figures are medians; they depend on the machine and its load, so nothing here passes or fails
# a build. Times are local to TZ (default Europe/Berlin), which the generated data follows.
set -euo pipefail
cd "$(dirname "$0")/.."
export TZ="${TZ:-Europe/Berlin}"
repetitions="${TIKRA_BENCH_REPETITIONS:-3}"

bash scripts/setup.sh

echo "Building (release, build/bench)…"
(cd ui && npm run --silent build >/dev/null)
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIKRA_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench --target tikra_bench tikra_bench_seed tikranext -j2 >/dev/null

results=build/bench/results
mkdir -p "$results"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "Measuring the core (${repetitions} repetitions)…"
if ! build/bench/bench/tikra_bench --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$results/core.json" --benchmark_out_format=json >/dev/null 2>"$results/core.log"; then
  cat "$results/core.log" >&2
  exit 1
fi

echo "Seeding a large data folder and measuring the start…"
build/bench/bench/tikra_bench_seed --data-dir="$work/data" >/dev/null
node bench/startup.mjs --bin build/bench/host/tikranext --data-dir "$work/data" \
  --runs "$repetitions" >"$results/startup.json"

echo "Measuring clicks in the page, large and tiny workspace…"
node bench/interactions.mjs --bin build/bench/host/tikranext --data-dir "$work/data" \
  --runs "$repetitions" >"$results/interactions-large.json"
build/bench/bench/tikra_bench_seed --size=tiny --data-dir="$work/tiny" >/dev/null
node bench/interactions.mjs --bin build/bench/host/tikranext --data-dir "$work/tiny" \
  --runs "$repetitions" >"$results/interactions-tiny.json"

echo "Measuring the command line as whole processes…"
node bench/command_line.mjs --bin build/bench/host/tikranext --data-dir "$work/data" \
  --runs "$repetitions" >"$results/command-line.json"

echo
node bench/report.mjs "$results/core.json" "$results/startup.json" \
  "$results/interactions-large.json" "$results/interactions-tiny.json" \
  "$results/command-line.json"
