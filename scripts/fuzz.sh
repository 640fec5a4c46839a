#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan+UBSan (build-fuzz/) and
# runs the message fuzzer for the given seconds (default 60), starting from
# the checked-in seeds, then the index-request fuzzer for idx-seconds
# (default 20) in a private IPC namespace (it loads the shared dictionary
# segments). New inputs go to scratch corpora, never the seeds.
#   scripts/fuzz.sh [seconds [idx-seconds]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
idx_seconds=${2:-20}
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, skipped" >&2
  exit 0
fi
bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build-fuzz" -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTARVINO_FUZZ=ON -DTARVINO_SANITIZE=ON \
  -DTARVINO_TESTS=OFF >/dev/null
cmake --build "$top/build-fuzz" -j "$(nproc)" --target message_fuzz idx_fuzz
scratch=$(mktemp -d)
idx_scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$idx_scratch"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The reader's diagnostic lines go to standard output; close it for speed.
"$top/build-fuzz/bin/message_fuzz" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=65536 -close_fd_mask=1 \
  -dict="$top/fuzz/message.dict" \
  "$scratch" "$top/fuzz/corpus/message"
unshare --ipc "$top/build-fuzz/bin/idx_fuzz" -max_total_time="$idx_seconds" \
  -timeout=10 -rss_limit_mb=2048 -max_len=4096 "$idx_scratch"
