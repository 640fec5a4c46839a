#!/usr/bin/env bash
# Runs the examples of docs/guide.md against the demo's set-up (three
# stand-in members behind dtarvinod) and fails when one prints something
# other than the guide shows.
#   tests/docs/guide_examples.sh BIN_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$1
source "$top/scripts/demo-env.sh"
trap demo_stop EXIT
demo_start "$bin"
python3 "$top/tests/docs/check_guide_examples.py" "$top/docs/guide.md" "$bin" \
  "$DEMO_PORT"
