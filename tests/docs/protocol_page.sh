#!/usr/bin/env bash
# Checks docs/protocol.md against the demo set-up: its example exchange
# and its client, run as a client developer would. The demo's dtarvinod
# runs in a private IPC namespace (the dictionary segments' fixed keys):
# where the machine refuses one this says why and exits 77, which CTest
# counts as skipped (TARVINO_SKIP_CODE).
#   tests/docs/protocol_page.sh BIN_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
if ! refused=$(unshare --ipc true 2>&1); then
  echo "[  SKIPPED ] no private IPC namespace here: $refused"
  exit 77
fi
source "$top/tests/docs/demo_keep.sh"
demo_keep "$1"
python3 "$top/tests/docs/check_protocol_page.py" "$top/docs/protocol.md" \
  "$demo_port"
