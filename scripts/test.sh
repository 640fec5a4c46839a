#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds, runs every test.
#   scripts/test.sh          plain build in build/, and every benchmark
#                            compiled in build-bench/ (Release, not run)
#   scripts/test.sh --asan   the same suite under AddressSanitizer + UBSan
# TARVINO_JOBS caps the compile jobs and the tests run at once (default:
# every core). Tests that need a namespace the machine refuses are skipped,
# and the reasons they gave are printed after CTest's summary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh" "$@"
# A benchmark that no longer compiles fails the suite like a test would;
# built once, with the plain suite, and never run here.
[[ "${1:-}" == --asan ]] || bash "$top/scripts/build.sh" --bench
dir=build
[[ "${1:-}" == --asan ]] && dir=build-asan
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
ctest --test-dir "$top/$dir" --output-on-failure -j "${TARVINO_JOBS:-$(nproc)}" \
  --timeout 600 || status=$?
# CTest names the tests it skipped, not why.
bash "$top/scripts/skip-reasons.sh" "$top/$dir"
exit "$status"
