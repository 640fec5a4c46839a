#!/usr/bin/env bash
# Prints why the tests of the last CTest run in BUILD_DIR were skipped: the
# reason lines ("[  SKIPPED ] REASON: DETAIL") that the tests printed, each
# with the number of tests that gave it. Prints nothing when none was.
#   scripts/skip-reasons.sh BUILD_DIR
set -euo pipefail
log=$1/Testing/Temporary/LastTest.log
[[ -f $log ]] || exit 0
reasons=$(grep -h '^\[  SKIPPED \] .*: ' "$log" | sed 's/^\[  SKIPPED \] //' |
  sort | uniq -c || true)
if [[ -n $reasons ]]; then
  echo "Skipped tests, by reason:"
  echo "$reasons"
fi
