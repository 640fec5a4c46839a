#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one, printing only their
# table. What the build and the programs under measure print themselves
# goes to build-bench/bench-trace.log, named at the end.
#   scripts/bench.sh [BENCHMARK OPTIONS]   (e.g. --benchmark_filter=Merge)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$top/build-bench"
trace=$top/build-bench/bench-trace.log
: >"$trace"
if ! bash "$top/scripts/build.sh" --bench >>"$trace" 2>&1; then
  tail -n 40 "$trace" >&2
  echo "bench: the build failed; its output is in $trace" >&2
  exit 1
fi
table=$(mktemp)
trap 'rm -f "$table"' EXIT
status=0
shopt -s nullglob
for b in "$top"/build-bench/bin/*_bench; do
  echo "== $(basename "$b")"
  echo "== $(basename "$b")" >>"$trace"
  if ! "$b" --benchmark_counters_tabular=true --benchmark_out="$table" \
      --benchmark_out_format=console "$@" >>"$trace" 2>&1; then
    echo "$(basename "$b") failed; see $trace"
    status=1
  fi
  cat "$table"
  : >"$table"
done
echo "(the programs' own output: $trace)"
exit "$status"
