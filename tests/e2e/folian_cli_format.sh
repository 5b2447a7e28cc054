#!/usr/bin/env bash
# folian-cli format: a JSON request of many references answered by one process with the texts that
# cite, intext and FolianView's order give for each, found by key in a reference file or made from
# the fields the request carries; every bad request refused whole in one line.
# Usage: folian_cli_format.sh FOLIAN_CLI FOLIAN_SEED TEST_DATA_DIR
. "$(dirname "$0")/cli_support.sh" "$@"

"$seed" . >/dev/null || fail "folian-seed"
"$cli" import nlm "$data/import/pubmed-three-records.txt" refs.bib >/dev/null || fail "import"
# A file order that is not FolianView's: "de Vries" sorts between "Doe" and "García" without regard
# to case, and the two "Able" lines differ in the title alone.
printf 'AU-de Vries H\nTI-Lower case first\nYR-2001\nJO-J Low\n.\nAU-Able A\nTI-Zeta\nYR-2000\n.\nAU-Able A\nTI-alpha\nYR-2000\n.\n' |
    "$cli" import generic - refs.bib >/dev/null || fail "import generic"

# format's answer against the single commands, record by record.
request() { # request FILE JSON: writes the request, runs format on it, keeps the answer as answer.json
    printf '%s' "$2" >"$1"
    run format "$1"
    [ "$status" -eq 0 ] && [ -z "$err" ] || fail "format $1: status $status, stderr: $err"
    printf '%s\n' "$out" >answer.json
}
keys=$("$cli" list refs.bib --json | python3 -c 'import json, sys; print(" ".join(r["key"] for r in json.load(sys.stdin)))')
request all.json "{\"style\": \"Author-year\", \"bib\": \"refs.bib\", \"forms\": [\"plain\", \"rtf\", \"intext\", \"intext-year\"],
  \"references\": [$(for k in $keys; do printf '{"key": "%s"},' "$k"; done | sed 's/,$//')]}"
n=0
for key in $keys; do
    n=$((n + 1))
    got=$(python3 -c '
import json, sys
r = json.load(open("answer.json"))["references"][int(sys.argv[1])]
assert r["found"] is True and r["number"] == int(sys.argv[1]) + 1 and r["key"] == sys.argv[2], r
assert "key" not in r["fields"] and "Abstract" in r["fields"], r["fields"]
print(r["plain"]); print("{\\rtf1\\ansi \\pard\\plain " + r["rtf"] + "}"); print(r["intext"]); print(r["intext-year"])
' $((n - 1)) "$key") || fail "format's answer for $key"
    want=$("$cli" cite refs.bib "$n" --style Author-year; "$cli" cite refs.bib "$n" --style Author-year --rtf
        "$cli" intext refs.bib "$n" --paren --style Author-year; "$cli" intext refs.bib "$n" --year --style Author-year)
    [ "$got" = "$want" ] || fail "record $n: format gives
$got
where cite and intext give
$want"
done
[ "$n" -eq 6 ] || fail "the reference file holds $n records"
python3 -c '
import json
a = json.load(open("answer.json"))
lines = [a["references"][i]["listLine"] for i in a["sorted"]]
assert lines == ["Able A(2000) : alpha", "Able A(2000) : Zeta", "de Vries H(2001) : Lower case first",
                 "Doe J(1998) : Sleep and memory.", "García-López M(2022) : Café culture and the \u201ccoffee\u201d question.",
                 "Müller J(2019) : Cardiac remodelling after myocardial infarction in elderly patients: a two-year cohort study."], lines
assert a["style"] == "Author-year" and a["inTextMessage"] is None, a
' || fail "FolianView's order: $(cat answer.json)"

# Fields given in the request: formatted as given when there is no reference file or no record has
# the key (a record deleted or corrected since), with "found" false; numbered entries count from 1
# in the request's order; a style without an in-text form says so once and gives null.
request fields.json '{"styles": "revirir.st1", "style": "Numbered journal", "bib": "refs.bib", "numbered": true,
  "forms": ["plain", "rtf", "intext"],
  "references": [{"number": 7, "key": "gone1990-000000", "Authors": "Gone G", "Title": "Lost", "Year": "1990", "Source": "J Lost"},
                 {"key": "doe1998-8d428d", "Authors": "Stale S", "Title": "Stale"},
                 {"Authors": "Zoë Z", "Title": "Unfiled", "Year": "2010", "Source": "J None"}]}'
python3 -c '
import json
a = json.load(open("answer.json"))
gone, doe, unfiled = a["references"]
assert gone["found"] is False and "number" not in gone and "fields" not in gone, gone
assert gone["plain"] == "1. Gone G. Lost. J Lost 1990;:." and gone["key"] == "gone1990-3473d9", gone
assert doe["found"] is True and doe["plain"].startswith("2. Doe J. Sleep and memory."), doe
assert doe["rtf"].startswith("2. Doe J. Sleep and memory."), doe
assert "found" not in unfiled and unfiled["plain"] == "3. Zo\u00eb Z. Unfiled. J None 2010;:.", unfiled
assert a["inTextMessage"] == "This Journal does not support this style", a
assert all(r["intext"] is None for r in a["references"]), a
assert [r["listLine"][:4] for r in (a["references"][i] for i in a["sorted"])] == ["Doe ", "Gone", "Zoë "], a["sorted"]
' || fail "references from fields: $(cat answer.json)"
expect_cite=$("$cli" cite refs.bib 2 --style 'Numbered journal')
python3 -c 'import json, sys; assert json.load(open("answer.json"))["references"][1]["plain"] == "2. " + sys.argv[1]' "$expect_cite" ||
    fail "a numbered entry is not the number and the citation"

# A key that no record has, given without fields (all a document may keep of a citation): that
# reference alone answers found false and nothing else, and comes last in the order.
request keyonly.json '{"bib": "refs.bib", "forms": ["plain", "intext"], "style": "Author-year",
  "references": [{"key": "SMITH1990-6B53FA"}, {"key": "doe1998-8d428d"}]}'
python3 -c '
import json
a = json.load(open("answer.json"))
assert a["references"][0] == {"key": "smith1990-6b53fa", "found": False}, a["references"][0]
assert a["references"][1]["intext"] == "(Doe, 1998) " and a["sorted"] == [1, 0], a
' || fail "a key-only reference not in the file: $(cat answer.json)"

# Standard input, the default style and forms; nothing to format answers an empty list.
run format <<<'{"references": [{"Authors": "Smith J", "Title": "T", "Year": "1990"}]}'
python3 -c 'import json, sys; a = json.loads(sys.argv[1]); assert a["style"] == "DEFAULT" and list(a["references"][0]) == ["key", "listLine", "plain"], a' "$out" ||
    fail "format from standard input: $status $out $err"
run format - <<<'{"references": []}'
python3 -c 'import json, sys; a = json.loads(sys.argv[1]); assert a["references"] == [] and a["sorted"] == [], a' "$out" ||
    fail "an empty request: $status $out $err"

# Many references in one process.
python3 -c '
import json
print(json.dumps({"forms": ["plain", "intext"], "style": "Author-year",
                  "references": [{"Authors": "Author%d A" % n, "Title": "Title %d" % n, "Year": "2000"} for n in range(2000)]}))' >many.json
run format many.json
python3 -c '
import json, sys
a = json.load(open(sys.argv[1]))
assert [r["intext"] for r in a["references"]] == ["(Author%d, 2000) " % n for n in range(2000)]
assert sorted(a["sorted"]) == list(range(2000))
' "$sandbox/out" || fail "2000 references in one request: $status $err"

# A bad request is refused whole: status 1, one line naming what is wrong, nothing on standard output.
bad() { # bad WORDS JSON
    expect_failure 1 "$1" format - <<<"$2"
}
bad "standard input: not JSON" '{"references": ['
bad "the request must be a JSON object" '[]'
bad 'unknown member "refs"' '{"refs": []}'
bad '"references" must be an array' '{"references": {}}'
bad '"numbered" must be true or false' '{"numbered": 1}'
bad '"forms": "html" is not one of plain, rtf, intext, intext-year' '{"forms": ["plain", "html"]}'
bad '"style" must be a string' '{"style": 3}'
bad 'reference 2: "Autors" is not a field' '{"references": [{"Title": "x"}, {"Autors": "x"}]}'
bad 'reference 1: "Year" must be a string' '{"references": [{"Year": 1990}]}'
bad 'reference 1: a reference must be a JSON object' '{"references": ["smith1990-6b53fa"]}'
bad 'the key "smith1990-6b53fa" names no record: no "bib" is given, nor fields' '{"references": [{"key": "smith1990-6b53fa"}]}'
bad 'missing.bib: No such file or directory' '{"bib": "missing.bib", "references": []}'
bad 'no style named "Nothing"' '{"style": "Nothing", "references": []}'
bad 'none.st1: no such style file' '{"styles": "none.st1", "references": []}'
expect_failure 1 "missing.json: No such file or directory" format missing.json

[ "$failures" -eq 0 ] && echo "folian-cli format: all checks passed"
exit "$failures"
