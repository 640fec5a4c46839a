#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one, printing one table.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh" --bench
shopt -s nullglob
for b in "$top"/build-bench/bin/*_bench; do
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true "$@"
done
