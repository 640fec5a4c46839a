#!/usr/bin/env bash
# Installs what is missing, configures and builds everything, or only the
# targets named after the options (and what they need).
#   scripts/build.sh [TARGET...]          -> build/       (programs in build/bin)
#   scripts/build.sh --asan [TARGET...]   -> build-asan/  (AddressSanitizer + UBSan)
#   scripts/build.sh --bench [TARGET...]  -> build-bench/ (Release, with the benchmarks)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"

dir=build
args=()
case "${1:-}" in
  --asan)  dir=build-asan;  args=(-DTARVINO_SANITIZE=ON); shift ;;
  --bench) dir=build-bench; args=(-DCMAKE_BUILD_TYPE=Release -DTARVINO_BENCH=ON -DTARVINO_TESTS=OFF); shift ;;
  -*) echo "usage: $0 [--asan|--bench] [TARGET...]" >&2; exit 2 ;;
esac
targets=()
(($# == 0)) || targets=(--target "$@")

# CI builds with warnings as errors (TARVINO_WERROR=1); by hand they stay
# warnings. TARVINO_JOBS caps the parallel compile jobs (default: every core).
args+=(-DTARVINO_WERROR="$([[ -n "${TARVINO_WERROR:-}" ]] && echo ON || echo OFF)")

jobs=${TARVINO_JOBS:-$(nproc)}
cmake -S "$top" -B "$top/$dir" "${args[@]}" >/dev/null
cmake --build "$top/$dir" -j "$jobs" "${targets[@]}"
