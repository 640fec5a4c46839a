#!/usr/bin/env bash
# The main job: builds the project, starts dtarvinod on the sample
# configuration (samples/dtarvinod.xml) and shows its answer to CHECK_STATUS.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
bin=$top/build/bin
echo "built programs in $bin:"
ls -1 "$bin" | grep -v '_tests$' || echo "  (none yet)"

# A scratch product root (with the small test dictionaries) and database
# directory; the server gets a free port and its own IPC namespace, since the
# dictionary segments use fixed keys.
work=$(mktemp -d /tmp/dtarvinod-demo-XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -INT "$pid" 2>/dev/null || true; wait "$pid" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/lib/k_dic" "$work/db"
"$bin/tarvino_dicgen" "$top/tests/support/k_dic_words.txt" "$work/lib/k_dic" >/dev/null
cp "$top/samples/PLOX.xml" "$work/db/PLOX.xml"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sed -e "s#@ROOT@#$work#g" -e "s#@PORT@#$port#g" "$top/samples/dtarvinod.xml" >"$work/server.xml"

unshare --ipc "$bin/dtarvinod" -L "$work/server.xml" >"$work/dtarvinod.out" 2>&1 &
pid=$!
for _ in $(seq 150); do
  grep -q "listenfd : " "$work/dtarvinod.out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
echo
echo "== dtarvinod started (pid $pid, port $port); its start-up output:"
sed -n '1,/^listenfd : /p' "$work/dtarvinod.out"

echo
echo "== CHECK_STATUS answer:"
if [ -x "$bin/tarvino_client" ]; then
  "$bin/tarvino_client" 127.0.0.1 "$port" CHECK_STATUS 2>/dev/null
else
  python3 - "$port" <<'PY'
import base64, re, socket, sys
body = (b"<Message><Header><Version>3.1.30</Version></Header><Body>"
        b"<Process>CHECK_STATUS</Process><Object></Object></Body></Message>\0")
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.sendall(str(len(body)).encode().ljust(50, b"\0") + body)
data = b""
while chunk := s.recv(65536):
    data += chunk
text = data[50:].rstrip(b"\0").decode()
print(text)
for name in ("Server_Version", "DB_Description"):
    m = re.search(f"<{name}>([^<]*)</{name}>", text)
    if m:
        print(f"{name}: {base64.b64decode(m.group(1)).decode()}")
PY
fi

echo
echo "== request log ($work/db/tarvinod.log):"
sleep 0.2
cat "$work/db/tarvinod.log"
