# The demo's set-up, shared by scripts/demo.sh and the guide's example test:
# three stand-in member search servers on the sample documents of
# samples/members/ and dtarvinod in front of them on the sample
# configuration, in a scratch product root with the small test
# dictionaries. Source it, then:
#   demo_start BIN_DIR   starts everything; sets DEMO_WORK (the scratch
#                        root), DEMO_PORT (dtarvinod's port) and DEMO_PIDS
#   demo_stop            stops what demo_start started and removes DEMO_WORK
#   (DEMO_WORK/stop.sh does the same from another shell)
# dtarvinod gets a free port and, since the dictionary segments use fixed
# keys, its own IPC namespace. Where the machine refuses one (a container
# without CAP_SYS_ADMIN) it runs in the machine's own, but only when no
# segment holds one of those keys (else another installation's dictionaries
# are loaded, and the demo would use them, or remove them when it stops);
# then demo_stop removes the segments the server made.

demo_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
DEMO_PIDS=()
DEMO_OWN_KEYS=()  # the keys whose segments are the demo's to remove

# The keys of the dictionary segments that exist in this IPC namespace, as
# `ipcs -m` shows them.
demo_keys_in_use() {
  local bin=$1 key in_use
  in_use=$(ipcs -m | awk '$1 ~ /^0x/ { print $1 }')
  for key in $("$bin/tarvino_dicgen" --shm-keys); do
    grep -qx "$key" <<<"$in_use" && echo "$key"
  done
  return 0
}

# Removes the segments under DEMO_OWN_KEYS (a server of the demo made them).
demo_remove_segments() {
  local key
  for key in "${DEMO_OWN_KEYS[@]}"; do
    ipcrm -M "$key" 2>/dev/null || true
  done
}

# Waits until `file` holds a line matching `pattern`, or the process ends.
demo_wait_for_line() {
  local file=$1 pattern=$2 pid=$3
  for _ in $(seq 600); do
    grep -q "$pattern" "$file" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "demo: no '$pattern' from pid $pid; its output:" >&2
  cat "$file" >&2
  return 1
}

demo_start() {
  local bin=$1 id=0 fixture
  local ipc=(unshare --ipc) refused taken
  if ! refused=$(unshare --ipc true 2>&1); then
    echo "demo: no private IPC namespace here ($refused): dtarvinod runs in the machine's own"
    taken=$(demo_keys_in_use "$bin")
    if [[ -n $taken ]]; then
      echo "demo: the dictionary segments' keys" $taken "are in use: another" \
        "installation's dictionaries are loaded (see ipcs -m); not starting" \
        "dtarvinod over them" >&2
      return 1
    fi
    mapfile -t DEMO_OWN_KEYS < <("$bin/tarvino_dicgen" --shm-keys)
    ipc=()
  fi
  DEMO_WORK=$(mktemp -d /tmp/dtarvinod-demo-XXXXXX)
  mkdir -p "$DEMO_WORK/lib/k_dic" "$DEMO_WORK/db"
  "$bin/tarvino_dicgen" "$demo_top/tests/support/k_dic_words.txt" \
    "$DEMO_WORK/lib/k_dic" >/dev/null
  local member_pids=() ports=()
  for fixture in news articles library; do
    id=$((id + 1))
    python3 "$demo_top/tests/support/member_server.py" \
      "$demo_top/samples/members/$fixture.json" --log "$DEMO_WORK/member$id.log" \
      >"$DEMO_WORK/member$id.out" 2>&1 &
    member_pids+=($!)
    DEMO_PIDS=("${member_pids[@]}")
    demo_wait_for_line "$DEMO_WORK/member$id.out" '^LISTENING ' "$!" || return 1
    ports+=("$(sed -n 's/^LISTENING //p' "$DEMO_WORK/member$id.out")")
  done
  sed -e "s#@PORT1@#${ports[0]}#" -e "s#@PORT2@#${ports[1]}#" \
    -e "s#@PORT3@#${ports[2]}#" "$demo_top/samples/PLOX.xml" >"$DEMO_WORK/db/PLOX.xml"
  DEMO_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  sed -e "s#@ROOT@#$DEMO_WORK#g" -e "s#@PORT@#$DEMO_PORT#g" \
    "$demo_top/samples/dtarvinod.xml" >"$DEMO_WORK/server.xml"
  "${ipc[@]}" "$bin/dtarvinod" -L "$DEMO_WORK/server.xml" \
    >"$DEMO_WORK/dtarvinod.out" 2>&1 &
  # The server first, so it never sees its members vanish mid-request.
  DEMO_PIDS=($! "${member_pids[@]}")
  # How to stop them from another shell (scripts/demo.sh --keep).
  # The server first, each gone before the next; the scratch root last.
  printf '%s\n' "for pid in ${DEMO_PIDS[*]}; do" \
    '  kill -INT "$pid" 2>/dev/null || continue' \
    '  while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done' \
    'done' "for key in ${DEMO_OWN_KEYS[*]}; do ipcrm -M \"\$key\" 2>/dev/null; done" \
    "rm -rf $(printf %q "$DEMO_WORK")" >"$DEMO_WORK/stop.sh"
  demo_wait_for_line "$DEMO_WORK/dtarvinod.out" '^listenfd : ' "${DEMO_PIDS[0]}"
}

demo_stop() {
  local pid
  for pid in "${DEMO_PIDS[@]}"; do
    kill -INT "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  DEMO_PIDS=()
  demo_remove_segments
  DEMO_OWN_KEYS=()
  [[ -n "${DEMO_WORK:-}" ]] && rm -rf "$DEMO_WORK"
  DEMO_WORK=
}
