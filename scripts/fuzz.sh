#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan+UBSan (build-fuzz/).
# The given seconds (default 60) are shared among four targets, each
# starting from its checked-in seeds in fuzz/corpus/<target>:
#   message          a received protocol message
#   bulk_reader      one document through both member-answer readers, which
#                    must agree (differential)
#   dictionary_file  a dictionary file through the loaders' checks
#   import_file      a document group file through the import's reader
# then the index-request fuzzer runs for idx-seconds (default 20) in a
# private IPC namespace (it loads the shared dictionary segments). New
# inputs go to scratch corpora, never the seeds.
#   scripts/fuzz.sh [seconds [idx-seconds]]   (TARVINO_JOBS caps the compile jobs)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
idx_seconds=${2:-20}
targets=(message bulk_reader dictionary_file import_file)
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, skipped" >&2
  exit 0
fi
bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build-fuzz" -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTARVINO_FUZZ=ON -DTARVINO_SANITIZE=ON \
  -DTARVINO_TESTS=OFF >/dev/null
cmake --build "$top/build-fuzz" -j "${TARVINO_JOBS:-$(nproc)}" \
  $(printf -- '--target %s_fuzz ' "${targets[@]}" idx)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
share=$(( seconds / ${#targets[@]} ))
(( share > 0 )) || share=1
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  dict=()
  [[ -f "$top/fuzz/$target.dict" ]] && dict=(-dict="$top/fuzz/$target.dict")
  echo "== ${target}_fuzz, ${share} s"
  # The readers' diagnostic lines go to standard output; close it for speed.
  "$top/build-fuzz/bin/${target}_fuzz" -max_total_time="$share" -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -close_fd_mask=1 "${dict[@]}" \
    "$scratch/$target" "$top/fuzz/corpus/$target"
done
mkdir -p "$scratch/idx"
unshare --ipc "$top/build-fuzz/bin/idx_fuzz" -max_total_time="$idx_seconds" \
  -timeout=10 -rss_limit_mb=2048 -max_len=4096 "$scratch/idx"
