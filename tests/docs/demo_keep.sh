# Sourced by the tests that run a page's examples against the demo set-up:
#   demo_keep BIN_DIR   runs `scripts/demo.sh --keep` with those programs;
#                       sets demo_port and stops everything at exit.
demo_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
demo_out=$(mktemp)
demo_stop=
demo_cleanup() {
  [[ -n "$demo_stop" ]] && bash "$demo_stop"
  rm -f "$demo_out"
}
trap demo_cleanup EXIT

demo_keep() {
  if ! DEMO_BIN=$1 bash "$demo_top/scripts/demo.sh" --keep >"$demo_out" 2>&1; then
    cat "$demo_out" >&2
    return 1
  fi
  demo_stop=$(sed -n 's/^  stop them:  bash //p' "$demo_out")
  demo_port=$(sed -n 's/^ *export PORT=\([0-9]*\) .*/\1/p' "$demo_out")
  if [[ -z "$demo_stop" || -z "$demo_port" ]]; then
    echo "demo.sh --keep did not say how to reach or stop its servers:" >&2
    cat "$demo_out" >&2
    return 1
  fi
}
