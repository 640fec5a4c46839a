#!/usr/bin/env bash
# Runs docs/guide.md as a reader would: the by-hand recipe from an empty
# directory, then `scripts/demo.sh --keep` and every other example against
# the servers it leaves running. Fails when a step prints something other
# than the guide shows.
# The recipe runs in private IPC and network namespaces (it loads the
# dictionary segments under their fixed keys and uses the guide's ports):
# where the machine refuses them it says why and exits 77, which CTest counts
# as skipped (TARVINO_SKIP_CODE).
#   tests/docs/guide_examples.sh BIN_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$1
if ! refused=$(unshare --ipc --net true 2>&1); then
  echo "[  SKIPPED ] no private IPC and network namespaces here: $refused"
  exit 77
fi
check=$top/tests/docs/check_guide_examples.py
status=0
python3 "$check" recipe "$top/docs/guide.md" "$bin" "$top" || status=1

source "$top/tests/docs/demo_keep.sh"
demo_keep "$bin"
python3 "$check" examples "$top/docs/guide.md" "$bin" "$demo_port" || status=1
exit "$status"
