#!/usr/bin/env bash
# The main job: builds the programs it runs (dtarvinod, the trial-dictionary
# writer and the client; not the tests), starts three stand-in member search
# servers holding the sample documents of samples/members/ (Korean and
# English), starts dtarvinod in front of them on the sample configuration,
# sends it a search, fetches the first page of the result and prints it, and
# stops everything it started.
#   scripts/demo.sh [--keep] [QUERY]      (default: 서울)
# --keep leaves dtarvinod and the members running and prints the port, the
# client's path and how to stop them. DEMO_BIN=DIR uses the programs in DIR
# instead of building (the guide's example test does).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
keep=false
if [[ "${1:-}" == --keep ]]; then
  keep=true
  shift
fi
query=${1:-서울}
if [[ -n "${DEMO_BIN:-}" ]]; then
  bin=$DEMO_BIN
else
  bash "$top/scripts/build.sh" dtarvinod tarvino_dicgen tarvino_client
  bin=$top/build/bin
fi

source "$top/scripts/demo-env.sh"
if $keep; then
  # Only a start that failed is cleaned up.
  trap '[[ $? -eq 0 ]] || demo_stop' EXIT
else
  trap demo_stop EXIT
fi
demo_start "$bin"
work=$DEMO_WORK
port=$DEMO_PORT

echo
echo "== member search servers (stand-ins):"
for id in 1 2 3; do
  echo "  server $id: $(sed -n "s/.*SERVER_ID=\"$id\".*PORT=\"\([0-9]*\)\" DB_NAME=\"\([a-z]*\)\".*/\2 on port \1/p" "$work/db/PLOX.xml")"
done
echo
echo "== dtarvinod started (pid ${DEMO_PIDS[0]}, port $port) over the members:"
grep -E '^(  Server|      )' "$work/dtarvinod.out" || true

ask() {  # KIND FIELDS-JSON -> the answer as JSON on standard output
  "$bin/tarvino_client" 127.0.0.1 "$port" "$1" "$2" 2>/dev/null || true
}

tables='["1.politics", "1.culture", "2.travel", "2.tech", "3.books"]'
echo
echo "== RETRIEVE \"$query\" over $tables (ranked):"
fields=$(python3 -c 'import json, sys
print(json.dumps({"QUERY": sys.argv[1], "METHOD": 1, "TABLE_NAME": json.loads(sys.argv[2])}))' \
  "$query" "$tables")
found=$(ask RETRIEVE "$fields")
set_id=$(python3 - "$found" <<'PY'
import json, sys
a = json.loads(sys.argv[1])["answer"]
if a.get("ERRCODE"):
    sys.exit("search failed: %s %s" % (a["ERRCODE"], a.get("ERRMSG", "")))
print("  set id %d, %d documents found" % (a.get("SET_ID", 0), a.get("TOTAL_DF", 0)),
      file=sys.stderr)
print(a.get("SET_ID", 0))
PY
)

echo
echo "== GET_DOCUMENTS_FROM_RESULT: the first page (5 documents) of set $set_id:"
page=$(ask GET_DOCUMENTS_FROM_RESULT "{\"SET_ID\": $set_id, \"START_POSITION\": 0, \"COUNTER\": 5}")
python3 - "$page" <<'PY'
import json, sys
a = json.loads(sys.argv[1])["answer"]
if a.get("ERRCODE"):
    sys.exit("fetch failed: %s %s" % (a["ERRCODE"], a.get("ERRMSG", "")))
if not a.get("DOCUMENT"):
    print("  (no documents)")
for n, d in enumerate(a.get("DOCUMENT", []), 1):
    sections = {s.get("Section_Name", ""): s.get("Section_Value", "")
                for s in d.get("Section", [])}
    print("  %d. [server %d, table %d, document %d, weight %.2f]" % (
        n, d.get("Server_Id", 0), d.get("Table_Id", 0), d.get("Document_Id", 0),
        d.get("Weight", 0.0)))
    print("     %s" % sections.get("title", ""))
    print("     %s" % sections.get("body", ""))
PY

echo
echo "== GET_SET_INFO of set $set_id:"
python3 - "$(ask GET_SET_INFO "{\"SET_ID\": $set_id}")" <<'PY'
import json, sys
a = json.loads(sys.argv[1])["answer"]
for name in ("QUERY", "TABLE_NAME", "METHOD", "TOTAL_DF", "ESTIMATED_TOTAL_DF"):
    print("  %s: %s" % (name, json.dumps(a.get(name, 0), ensure_ascii=False)))
PY

echo
echo "== requests the members received:"
for id in 1 2 3; do
  python3 - "$work/member$id.log" "$id" <<'PY'
import json, sys
kinds = [json.loads(line)["kind"] for line in open(sys.argv[1], encoding="utf-8")]
print("  server %s: %s" % (sys.argv[2], ", ".join(kinds)))
PY
done
echo
if $keep; then
  echo "== dtarvinod and the members keep running:"
  echo "  dtarvinod:  port $port, pid ${DEMO_PIDS[0]}, configuration $work/server.xml"
  echo "  client:     $bin/tarvino_client"
  echo "  try:        $bin/tarvino_client 127.0.0.1 $port CHECK_STATUS"
  echo "  the guide's examples, in this shell:"
  echo "              export PORT=$port PATH=$bin:\$PATH"
  echo "  stop them:  bash $work/stop.sh"
else
  echo "== stopping dtarvinod and the members"
fi
