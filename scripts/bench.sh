#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one, printing only their
# table. What the build and the programs under measure print themselves
# goes to build-bench/bench-trace.log, named at the end.
#   scripts/bench.sh [BENCHMARK OPTIONS]   (e.g. --benchmark_filter=Merge)
#   scripts/bench.sh --check [BENCHMARK OPTIONS]
# --check runs each program only to list its benchmarks, with the options a
# run passes: that every one accepts them, in seconds (CI does this). Every
# program build-bench/bin/*_bench is run, so a new bench/*_bench.cpp is
# checked and measured without a word here; each takes Google Benchmark's
# options (one with its own option reader must accept them too, as
# dtarvinod_bench does).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
check=false
if [[ "${1:-}" == --check ]]; then
  check=true
  shift
fi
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
# What every program is given; the table goes to $table.
options=(--benchmark_counters_tabular=true --benchmark_out="$table"
         --benchmark_out_format=console "$@")
if $check; then
  options+=(--benchmark_list_tests=true)
  echo "bench: every program is given ${options[*]}"
fi
status=0
shopt -s nullglob
for b in "$top"/build-bench/bin/*_bench; do
  name=$(basename "$b")
  echo "== $name" >>"$trace"
  if $check; then
    if "$b" "${options[@]}" >>"$trace" 2>&1; then
      echo "  accepted by $name"
    else
      echo "  REFUSED by $name; see $trace"
      status=1
    fi
    continue
  fi
  echo "== $name"
  if ! "$b" "${options[@]}" >>"$trace" 2>&1; then
    echo "$name failed; see $trace"
    status=1
  fi
  cat "$table"
  : >"$table"
done
echo "(the programs' own output: $trace)"
exit "$status"
