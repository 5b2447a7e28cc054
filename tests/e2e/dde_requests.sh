#!/usr/bin/env bash
# Requests to the real program from other processes, under Xvfb: folian-dde asks for the reference
# shown, a search's hits, references formatted and the styles, and prints the answers; the
# extension's own client (writer/folianex_writer) asks the same. Usage: dde_requests.sh FOLIAN
# FOLIAN_DDE FOLIAN_SEED FOLIAN_CLI WRITER_DIR
set -u
. "$(dirname "$0")/under_xvfb.sh" "$@"
folian=$(realpath "$1")
dde=$(realpath "$2")
seed=$(realpath "$3")
cli=$(realpath "$4")
writer=$(realpath "$5")
pid=
sandbox=$(mktemp -d)
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,config,data,runtime,cwd}
chmod 700 "$sandbox/runtime"
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data XDG_RUNTIME_DIR=$sandbox/runtime
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
json() { python3 -c "import json, sys; d = json.load(sys.stdin); print(eval(sys.argv[1]))" "$1"; }

cd "$sandbox/cwd" || exit 1
"$seed" . >/dev/null || { echo "cannot seed the style file"; exit 1; }
for n in $(seq 400); do
    printf 'AU-Writer W%d\nTI-Heart study %d\nYR-1990\nJO-J Physiol\n.\n' "$n" "$n"
done | "$cli" import generic - refs.bib >/dev/null || { echo "cannot make refs.bib"; exit 1; }

"$folian" refs.bib >"$sandbox/folian.log" 2>&1 & pid=$!
close_about || exit 1
wait_for_server

out=$("$dde" request --timeout 8000 Record 2>&1) || fail "Record: $out"
[ "$(json 'd["number"], d["fields"]["Authors"], d["file"]' <<<"$out")" = "(1, 'Writer W1', '$sandbox/cwd/refs.bib')" ] ||
    fail "the record shown: $out"
out=$("$dde" request --timeout 8000 Record 250 2>&1) || fail "Record 250: $out"
[ "$(json 'd["fields"]["Title"]' <<<"$out")" = "Heart study 250" ] || fail "record 250: $out"
out=$("$dde" request --timeout 8000 Find '{"query": "study 12 | study 399", "limit": 5}' 2>&1) || fail "Find: $out"
[ "$(json 'd["count"], [h["number"] for h in d["hits"]]' <<<"$out")" = "(12, [12, 120, 121, 122, 123])" ] ||
    fail "hits: $out"
out=$("$dde" request --timeout 8000 Styles 2>&1) || fail "Styles: $out"
[ "$(json '"Author-year" in d["styles"]' <<<"$out")" = True ] || fail "styles: $out"

# A request of 400 references, and its answer, are far longer than a line.
python3 -c '
import json, sys
print(json.dumps({"bib": sys.argv[1], "style": "Author-year", "forms": ["intext"], "numbered": True,
                  "references": [{"Authors": "Writer W%d" % n, "Title": "Heart study %d" % n, "Year": "1990"}
                                 for n in range(1, 401)]}))' "$sandbox/cwd/refs.bib" >"$sandbox/request.json"
out=$("$dde" request --timeout 8000 Format - <"$sandbox/request.json" 2>&1) || fail "Format: ${out:0:300}"
[ "$(json 'len(d["references"]), d["references"][399]["intext"], d["references"][0]["listLine"]' <<<"$out")" = \
  "(400, '(Writer, 1990) ', 'Writer W1(1990) : Heart study 1')" ] || fail "formatted: ${out:0:300}"

out=$("$dde" request --timeout 8000 Nothing 2>&1); status=$?
[ "$status" -eq 4 ] && grep -q "refused the request (status 0001): Folianex answers the items" <<<"$out" ||
    fail "an unknown item: status $status: $out"
out=$("$dde" request --timeout 8000 Find 'heart' 2>&1); status=$?
[ "$status" -eq 4 ] && grep -q "status 0003): the terms are not JSON" <<<"$out" || fail "terms not JSON: status $status: $out"

# The Writer extension's client asks the same, and stores a reference as a poke does.
PYTHONPATH=$writer python3 - "$sandbox/cwd/refs.bib" <<'PY' || fail "the extension's client"
import sys
from folianex_writer.service import DdeService, ServiceError, choose_service
bib = sys.argv[1]
service = choose_service()
assert isinstance(service, DdeService), service
assert service.shown()["fields"]["Authors"] == "Writer W1"
count, hits = service.search(bib, "study 4", 3)
assert (count, hits[0]) == (12, (4, "Writer W4(1990) : Heart study 4")), (count, hits)
assert service.show(bib, "250")["Title"] == "Heart study 250"
answer = service.format({"bib": bib, "forms": ["rtf"], "references": [{"key": service.show(bib, "4")["key"]}]})
assert answer["references"][0]["found"] is True, answer
stored = service.store("$a.Poked P/t.From Writer/y.2024/")
assert (stored["number"], stored["fields"]["Title"], stored["file"]) == (401, "From Writer", bib), stored
try:
    service.store("$a.Nothing ended")
    raise AssertionError("a text that sets no field was stored")
except ServiceError as error:
    assert "sets no field" in str(error), error
service.close()
PY
[ "$(( $(stat -c %s "$sandbox/cwd/refs.bib") / 4442 ))" = 401 ] || fail "the poked reference is not in refs.bib"

[ "$failures" -eq 0 ] && echo "DDE requests: all cases pass"
[ "$failures" -eq 0 ]
