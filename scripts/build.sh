#!/usr/bin/env bash
# Installs what is missing, configures and builds.
#   scripts/build.sh          -> build/       (programs in build/bin)
#   scripts/build.sh --asan   -> build-asan/  (AddressSanitizer + UBSan)
#   scripts/build.sh --bench  -> build-bench/ (Release, with the benchmarks)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"

dir=build
args=()
case "${1:-}" in
  --asan)  dir=build-asan;  args=(-DTARVINO_SANITIZE=ON) ;;
  --bench) dir=build-bench; args=(-DCMAKE_BUILD_TYPE=Release -DTARVINO_BENCH=ON -DTARVINO_TESTS=OFF) ;;
  "") ;;
  *) echo "usage: $0 [--asan|--bench]" >&2; exit 2 ;;
esac

# CI builds with warnings as errors (TARVINO_WERROR=1); by hand they stay
# warnings. TARVINO_JOBS caps the parallel compile jobs (default: every core).
args+=(-DTARVINO_WERROR="$([[ -n "${TARVINO_WERROR:-}" ]] && echo ON || echo OFF)")

jobs=${TARVINO_JOBS:-$(nproc)}
cmake -S "$top" -B "$top/$dir" "${args[@]}" >/dev/null
cmake --build "$top/$dir" -j "$jobs"
