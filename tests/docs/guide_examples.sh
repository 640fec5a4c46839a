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

demo_out=$(mktemp)
stop=
cleanup() {
  [[ -n "$stop" ]] && bash "$stop"
  rm -f "$demo_out"
}
trap cleanup EXIT
if ! DEMO_BIN=$bin bash "$top/scripts/demo.sh" --keep >"$demo_out" 2>&1; then
  cat "$demo_out" >&2
  exit 1
fi
stop=$(sed -n 's/^  stop them:  bash //p' "$demo_out")
port=$(sed -n 's/^ *export PORT=\([0-9]*\) .*/\1/p' "$demo_out")
if [[ -z "$stop" || -z "$port" ]]; then
  echo "demo.sh --keep did not say how to reach or stop its servers:" >&2
  cat "$demo_out" >&2
  exit 1
fi
python3 "$check" examples "$top/docs/guide.md" "$bin" "$port" || status=1
exit "$status"
