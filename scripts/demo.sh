#!/usr/bin/env bash
# The main job: builds the project and shows what it built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
echo "built programs in $top/build/bin:"
ls -1 "$top/build/bin" | grep -v '_tests$' || echo "  (none yet)"
