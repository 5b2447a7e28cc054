#!/usr/bin/env bash
# folian-cli as a process: a PubMed download imported, listed, searched, cited and exported, and
# every kind of failure giving one line on standard error, nothing on standard output and a
# non-zero status. Usage: folian_cli.sh FOLIAN_CLI FOLIAN_SEED TEST_DATA_DIR
. "$(dirname "$0")/cli_support.sh" "$@"
expect_out() { # expected-stdout ARGS...
    local expected=$1
    shift
    run "$@"
    [ "$status" -eq 0 ] || fail "$*: status $status, stderr: $err"
    [ -z "$err" ] || fail "$*: stderr: $err"
    [ "$out" = "$expected" ] || fail "$*: got '$out', expected '$expected'"
}

tab=$'\t'
expect_out "3 references imported" import nlm "$data/import/pubmed-three-records.txt" refs.bib
expect_out "1${tab}Müller J(2019) : Cardiac remodelling after myocardial infarction in elderly patients: a two-year cohort study.
2${tab}Doe J(1998) : Sleep and memory.
3${tab}García-López M(2022) : Café culture and the “coffee” question." list refs.bib
# A second import appends.
expect_out "3 references imported" import nlm "$data/import/pubmed-three-records.txt" twice.bib
expect_out "3 references imported" import NLM "$data/import/pubmed-three-records.txt" twice.bib
run list twice.bib
[ "$(wc -l <"$sandbox/out")" -eq 6 ] || fail "two imports into one file list $(wc -l <"$sandbox/out") lines"

run show refs.bib 1
[[ "$out" == "Authors: Müller J, Øster Å, Nguyen VT"$'\n'"Title: Cardiac"* ]] || fail "show: $out"
grep -qx "Editor: " "$sandbox/out" || fail "show leaves out the empty Editor"
run show refs.bib 3 --json
python3 -c '
import json, sys
record = json.loads(sys.stdin.read())
assert list(record) == ["key", "Authors", "Title", "Source", "Year", "Journal", "Volume", "Issue", "Pages",
                        "Editor", "Publisher", "City", "Abstract", "Keywords"], list(record)
assert record["key"] == "garcialope2022-8703ad", record["key"]
assert record["Title"] == "Café culture and the \u201ccoffee\u201d question.", record["Title"]
assert record["Year"] == "2022" and record["Editor"] == ""
' <<<"$out" || fail "show --json: $out"

# list and find --json: an array of records, each "number" (from 1) and the fields as show --json
# names them.
run show refs.bib 1 --json
echo "$out" >"$sandbox/show.json"
run list refs.bib --json
echo "$out" >"$sandbox/list.json"
run find refs.bib 'sleep | café' --json
echo "$out" >"$sandbox/find.json"
run find refs.bib 'nothing-like-this' --json
echo "$out" >"$sandbox/none.json"
python3 -c '
import json, sys
show, listed, found, none = (json.load(open(sys.argv[1] + name)) for name in ("/show.json", "/list.json", "/find.json", "/none.json"))
assert [r["number"] for r in listed] == [1, 2, 3], listed
assert all(list(r) == ["number"] + list(show) for r in listed), list(listed[0])
assert {k: v for k, v in listed[0].items() if k != "number"} == show, listed[0]
assert [r["number"] for r in found] == [2, 3] and found == listed[1:], found
assert listed[2]["Title"] == "Café culture and the \u201ccoffee\u201d question.", listed[2]["Title"]
assert none == [], none
' "$sandbox" || fail "list/find --json: $(cat "$sandbox/list.json" "$sandbox/find.json")"
: >empty-json.bib
expect_out "[]" list empty-json.bib --json

# A key names a record as its number does, in show, cite and intext; in any letter case; the first
# record that has it when two have; a key no record has, or a name that is neither, is refused.
run show refs.bib 2
by_number=$out
expect_out "$by_number" show refs.bib doe1998-8d428d
expect_out "$by_number" show refs.bib DOE1998-8D428D
"$seed" . >/dev/null || fail "folian-seed ."
run cite refs.bib 2 --style Author-year
expect_out "$out" cite refs.bib doe1998-8d428d --style Author-year
expect_out "(Doe, 1998) " intext refs.bib doe1998-8d428d --paren --style Author-year
printf 'AU-Twin A\nTI-Same title\nYR-2001\nJO-First journal\n.\nAU-Twin A\nTI-Same title.\nYR-2001\nJO-Second journal\n.\n' |
    "$cli" import generic - twins.bib >/dev/null || fail "import twins"
run list twins.bib --json
python3 -c 'import json, sys; r = json.load(sys.stdin); assert r[0]["key"] == r[1]["key"] == "twin2001-a3cc07", r' <<<"$out" ||
    fail "two entries of one reference do not share their key: $out"
run show twins.bib twin2001-a3cc07
[[ "$out" == *"Source: First journal"* ]] || fail "a key shared by two records shows the second: $out"
expect_failure 1 'refs.bib: no record has the key "smith1990-000000"' show refs.bib smith1990-000000
expect_failure 1 'no record has the key "smith1990-000000"' cite refs.bib smith1990-000000
expect_failure 1 'no record has the key "smith1990-000000"' intext refs.bib smith1990-000000 --year
expect_failure 1 "no record 99999999999999999999 (the file holds 3 records)" show refs.bib 99999999999999999999
expect_failure 2 'its key, such as smith1990-6b53fa; not "smith1990"' show refs.bib smith1990

# "-" is standard input for import and standard output for export; a file of that name is neither
# read nor written.
run list refs.bib
listed=$out
expect_out "3 references imported" import nlm - piped.bib <"$data/import/pubmed-three-records.txt"
expect_out "$listed" list piped.bib
cat "$data/import/pubmed-three-records.txt" | "$cli" import NLM - fromPipe.bib >/dev/null || fail "import from a pipe"
cmp -s piped.bib fromPipe.bib || fail "an import from a pipe differs from one from a file"
expect_failure 1 "(standard output) cannot hold one" import nlm "$data/import/pubmed-three-records.txt" -
run export refs.bib --ris
ris=$out
expect_out "$ris" export refs.bib --ris -o -
"$cli" export refs.bib --ris -o - >>appended.ris && "$cli" export refs.bib --ris -o - >>appended.ris ||
    fail "export -o - appended"
[ "$(grep -c '^ER  - $' appended.ris)" -eq 6 ] || fail "export -o - onto a file opened for appending: $(cat appended.ris)"
printf 'AU-Stdin S\nTI-From standard input\n.\n' | "$cli" import generic - stdin.bib >/dev/null || fail "import generic -"
expect_out "1${tab}Stdin S() : From standard input" list stdin.bib
[ ! -e ./- ] || fail "a file named - was made"
printf 'not a reference' >./-
cp ./- dash-kept
expect_out "$ris" export refs.bib --ris -o -
expect_failure 1 "standard input: Nothing to import: the file is empty." import generic - dash.bib </dev/null
cmp -s ./- dash-kept || fail "the file named - was changed"
rm ./- dash-kept

# Find: ASCII letters fold, accented ones do not; abstracts only with --abstract.
expect_out "1${tab}Müller J(2019) : Cardiac remodelling after myocardial infarction in elderly patients: a two-year cohort study." find refs.bib 'müller'
expect_out "" find refs.bib 'MÜLLER'
expect_out "" find refs.bib 'cardiac' --case --abstract
expect_out "" find refs.bib 'left ventricle'
expect_out "1${tab}Müller J(2019) : Cardiac remodelling after myocardial infarction in elderly patients: a two-year cohort study." find refs.bib 'left ventricle' --abstract
run find refs.bib 'sleep | café'
[ "$(cut -f1 <"$sandbox/out" | tr '\n' ' ')" = "2 3 " ] || fail "find 'sleep | café': $out"

# Styles: the starter file, a style of our own, citations in each.
"$seed" . || fail "folian-seed"
expect_out "1${tab}DEFAULT
2${tab}Numbered journal
3${tab}Author-year
4${tab}Book" styles
expect_out "Müller J, Øster Å, Nguyen VT. Cardiac remodelling after myocardial infarction in elderly patients: a two-year cohort study. Eur Heart J 2019;40:101-9." cite refs.bib 1
expect_out "Doe J. Sleep and memory. Journal of Sleep Research 1998;7:1-10." cite refs.bib 2 --style 'numbered JOURNAL'
run cite refs.bib 3 --style Author-year
[ "$status" -eq 0 ] && [[ "$out" == "García-López, M. (2022). Café culture"* ]] || fail "Author-year: $status $out $err"
run cite refs.bib 1 --rtf
[[ "$out" == '{\rtf1\ansi \pard\plain M\'"'"'fcller J, \'"'"'d8ster \'"'"'c5'* ]] || fail "--rtf: $out"
# --all: every record in file order, each line as the single form gives it; none for an empty file.
singles=$(for n in 1 2 3; do "$cli" cite refs.bib "$n" --style Author-year --rtf; done)
run cite refs.bib --all --style Author-year --rtf
[ "$status" -eq 0 ] && [ "$out" = "$singles" ] && [ "$(wc -l <"$sandbox/out")" -eq 3 ] || fail "cite --all: $status $err"
# A file large enough to be cited in slices on several threads: every record once, in file order.
python3 - <<'PYTHON'
sizes = [351, 512, 256, 5, 41, 5, 5, 11, 81, 61, 41, 2873, 200]
def record(n):
    texts = ["Author%d J" % n, "Title %d" % n, "", "2000"] + [""] * 9
    return b"".join(t.encode("cp1252").ljust(size, b"\0") for t, size in zip(texts, sizes))
open("large.bib", "wb").write(b"".join(record(n) for n in range(1, 4001)))
PYTHON
run cite large.bib --all --style Author-year
[ "$status" -eq 0 ] && [ "$(grep -o '^Author[0-9]*' "$sandbox/out" | tr -d A-Za-z)" = "$(seq 4000)" ] ||
    fail "cite --all of 4000 records: $status $err $(head -n 3 "$sandbox/out")"
rm large.bib
: >empty.bib
expect_out "" cite empty.bib --all
expect_out "(García-López, 2022) " intext refs.bib 3 --paren
expect_out "Müller et al. (2019)" intext refs.bib 1 --year --style Author-year
expect_out "5${tab}Mine" style-add Mine --first 'Smith, J.M.' --middle 4 --last 6 --connector amp \
    --descriptor 'A: T (Y)' --year parens --intext 'A Y'
expect_out "Müller, J., Øster, Å. & V.T. Nguyen: Cardiac remodelling after myocardial infarction in elderly patients: a two-year cohort study. ((2019))" cite refs.bib 1 --style Mine
expect_out "5${tab}Mine" style-set Mine --year plain --connector none
expect_out "Müller, J., Øster, Å., V.T. Nguyen: Cardiac remodelling after myocardial infarction in elderly patients: a two-year cohort study. (2019)" cite refs.bib 1 --style Mine
run styles --json
python3 -c 'import json,sys; s=json.loads(sys.stdin.read())[4]; assert (s["StyleName"], s["FirstAuthorForm"], s["MiddleAuthorForm"], s["LastAuthorForm"], s["YearForm"]) == ("Mine", 4, 4, 6, 1), s' <<<"$out" ||
    fail "styles --json: $out"

# Export: RIS and BibTeX of the import, the BibTeX read back by a real parser.
run export refs.bib --ris
[[ "$out" == "TY  - JOUR"$'\n'"AU  - Müller, J."$'\n'"AU  - Øster, Å."* ]] || fail "--ris: $out"
[ "$(grep -c '^ER  - $' "$sandbox/out")" -eq 3 ] || fail "--ris does not end three records"
expect_out "" export refs.bib --bibtex -o refs-export.bib
grep -q 'pages = {101--109}' refs-export.bib || fail "--bibtex pages: $(cat refs-export.bib)"
if command -v bibtool >/dev/null; then
    for file in refs-export.bib "$data/cli/exchange.bib"; do
        bibtool -i "$(realpath "$file")" -o "$sandbox/parsed" 2>"$sandbox/bibtool.err"
        [ ! -s "$sandbox/bibtool.err" ] || fail "bibtool on $file: $(cat "$sandbox/bibtool.err")"
        [ "$(grep -c '^@' "$sandbox/parsed")" -eq "$(grep -c '^@' "$file")" ] || fail "bibtool lost entries of $file"
    done
    grep -qF 'title		= {The \{RNA\} world: 50\% of {R\&D\_costs}' "$sandbox/parsed" || fail "bibtool read the title otherwise"
else
    fail "bibtool is not installed"
fi

# A library from another program in each exchange format, its CSL-JSON export read by pandoc's
# citeproc, and the same library imported twice found as duplicates.
expect_out "3 references imported, 5 fields dropped" import ris "$data/import/zotero-style.ris" peer.bib
expect_out "3 references imported, 3 fields dropped" import bibtex "$data/import/jabref-style.bib" peer.bib
expect_out "3 references imported, 3 fields dropped" import csljson "$data/import/zotero-style.json" peer.bib
run list peer.bib
[ "$(wc -l <"$sandbox/out")" -eq 9 ] || fail "the three peer files list $(wc -l <"$sandbox/out") lines"
expect_out "" export peer.bib --csljson -o peer.json
printf -- '---\nbibliography: peer.json\nnocite: "@*"\n---\n\nText.\n' >cites.md
if command -v pandoc >/dev/null; then
    pandoc --citeproc -t plain cites.md >"$sandbox/cited" 2>"$sandbox/pandoc.err" || fail "pandoc: $(cat "$sandbox/pandoc.err")"
    [ ! -s "$sandbox/pandoc.err" ] || fail "pandoc warns: $(cat "$sandbox/pandoc.err")"
    tr "\n" " " <"$sandbox/cited" | grep -q "Dvorák, A. 2010a. “Heart Failure in the Elderly.” In Geriatric Cardiology, edited by J. van der Berg, 110–25. Boston: Springer." || fail "pandoc cites: $(cat "$sandbox/cited")"
else
    fail "pandoc is not installed"
fi
run dups peer.bib
[ "$status" -eq 0 ] || fail "dups: $err"
[ "$(grep -c . "$sandbox/out")" -eq 9 ] && [ "$(grep -c '^$' "$sandbox/out")" -eq 2 ] || fail "dups: $out"
[[ "$out" == "1${tab}Müller HJ"*$'\n'"4${tab}Müller HJ"*$'\n'"7${tab}Müller HJ"* ]] || fail "dups: $out"
run dups peer.bib --json
python3 -c 'import json, sys; groups = json.load(open(sys.argv[1])); assert [[r["number"] for r in g] for g in groups] == [[1, 4, 7], [2, 5, 8], [3, 6, 9]], groups' \
    "$sandbox/out" || fail "dups --json: $out"
printf '[{"title": ' >broken.json
expect_failure 1 "The file is not CSL-JSON: parse error" import csljson broken.json peer.bib
run list peer.bib
[ "$(wc -l <"$sandbox/out")" -eq 9 ] || fail "a refused import wrote references"

# A BibTeX file named where a reference file goes is text, not records: every command refuses it,
# and an import into it leaves it as it was.
printf '@article{smith1990,\n  author = {Smith, J.},\n  title = {Heart},\n}\n' >library.bib
text_note="library.bib: it holds text, not reference records"
for args in "list library.bib" "show library.bib 1" "find library.bib heart" \
    "import nlm $data/import/pubmed-three-records.txt library.bib"; do
    expect_failure 1 "$text_note" $args
done
[ "$(cat library.bib)" = "$(printf '@article{smith1990,\n  author = {Smith, J.},\n  title = {Heart},\n}')" ] ||
    fail "the refused import changed library.bib"

# A file that ends in a partial record (a write cut short by a full disk or a kill) is taken as the
# window takes it: its whole records count, the tail does not, which every command says once on
# stderr; the next record added writes over the tail.
head -c 4443 refs.bib >partial.bib
head -c 200 revirir.st1 >partial.st1
partial_note="folian-cli: partial.bib: the reference file ends in a partial record of 1 byte, which does not count"
for args in "list partial.bib" "show partial.bib 1" "find partial.bib müller" "export partial.bib --ris" \
    "cite partial.bib 1" "cite partial.bib --all" "intext partial.bib 1 --paren" "print partial.bib --pdf partial.pdf"; do
    run $args
    [ "$status" -eq 0 ] || fail "$args: status $status: $err"
    [ "$err" = "$partial_note" ] || fail "$args: stderr '$err'"
done
run list partial.bib
[ "$(wc -l <"$sandbox/out")" -eq 1 ] || fail "list partial.bib lists more than its whole record: $out"
run import nlm "$data/import/pubmed-three-records.txt" partial.bib
[ "$status" -eq 0 ] && [ "$out" = "3 references imported" ] && [ "$err" = "$partial_note" ] ||
    fail "import into partial.bib: $status '$out' '$err'"
[ "$(stat -c %s partial.bib)" -eq $((4 * 4442)) ] || fail "the import left $(stat -c %s partial.bib) bytes, not 4 whole records"
expect_out "1${tab}Müller J(2019) : Cardiac remodelling after myocardial infarction in elderly patients: a two-year cohort study.
2${tab}Müller J(2019) : Cardiac remodelling after myocardial infarction in elderly patients: a two-year cohort study.
3${tab}Doe J(1998) : Sleep and memory.
4${tab}García-López M(2022) : Café culture and the “coffee” question." list partial.bib
# Another program appending under the file's lock leaves part of a record at the end until its write
# is done: that tail is no partial record, and an import that meets it waits its turn and says nothing.
cp refs.bib appending.bib
flock appending.bib sh -c 'head -c 1000 refs.bib >>appending.bib; : >appending.started; sleep 1
    tail -c +1001 refs.bib | head -c 3442 >>appending.bib' &
writer=$!
while [ ! -e appending.started ]; do sleep 0.05; done
run import nlm "$data/import/pubmed-three-records.txt" appending.bib
wait "$writer"
[ "$status" -eq 0 ] && [ "$out" = "3 references imported" ] && [ -z "$err" ] ||
    fail "import while another program appends: $status '$out' '$err'"
[ "$(stat -c %s appending.bib)" -eq $((7 * 4442)) ] || fail "appending.bib holds $(stat -c %s appending.bib) bytes, not 7 records"
run styles partial.st1
[ "$status" -eq 0 ] && [ "$out" = "1${tab}DEFAULT" ] &&
    [ "$err" = "folian-cli: partial.st1: the style file ends in a partial record of 1 byte, which does not count" ] ||
    fail "styles partial.st1: $status '$out' '$err'"
run style-add Added --styles partial.st1
[ "$status" -eq 0 ] && [ "$out" = "2${tab}Added" ] && [ "$(stat -c %s partial.st1)" -eq 398 ] ||
    fail "style-add into partial.st1: $status '$out' $(stat -c %s partial.st1) bytes"

# Read-only files: every command that only reads them reads them (root too, whom the mode would not
# stop), and one that would write says so and leaves them as they were.
cp refs.bib ro.bib
cp revirir.st1 ro.st1
chmod 0444 ro.bib ro.st1
for args in "list ro.bib" "show ro.bib 1" "find ro.bib müller" "export ro.bib --ris" "cite ro.bib 1 --styles ro.st1" \
    "cite ro.bib --all --styles ro.st1" "intext ro.bib 1 --paren --styles ro.st1" "styles ro.st1" \
    "print ro.bib --pdf ro.pdf"; do
    run $args
    [ "$status" -eq 0 ] && [ -z "$err" ] || fail "$args on read-only files: status $status: $err"
done
[ -s ro.pdf ] || fail "print of a read-only file wrote no PDF"
expect_failure 1 "ro.bib: the file is read-only" import nlm "$data/import/pubmed-three-records.txt" ro.bib
expect_failure 1 "ro.st1: the file is read-only" style-add Refused --styles ro.st1
expect_failure 1 "ro.st1: the file is read-only" style-set DEFAULT --year plain --styles ro.st1
cmp -s ro.bib refs.bib && cmp -s ro.st1 revirir.st1 || fail "a refused write changed a read-only file"

# Failures.
expect_failure 1 "missing.bib: No such file or directory" list missing.bib
expect_failure 1 "not a regular file" show . 1
expect_failure 1 "no record 0 (the file holds 3 records)" show refs.bib 0
expect_failure 1 "no record 4 (the file holds 3 records)" cite refs.bib 4
expect_failure 1 "no style named \"Nature\"" cite refs.bib 1 --style Nature
expect_failure 1 "no such style file" cite refs.bib 1 --styles elsewhere.st1
expect_failure 1 "This Journal does not support this style" intext refs.bib 1 --paren --style 'Numbered journal'
expect_failure 1 "File Not Found" import nlm missing.txt new.bib
[ ! -e new.bib ] || fail "a failed import created its target"
# An input that is no file says what it is; a named pipe, or the shell's <(command), is read as
# standard input is.
expect_failure 1 ".: It is a folder, not a file." import nlm . new.bib
expect_failure 1 "/dev/zero: It is a device, not a file." import ris /dev/zero new.bib
[ ! -e new.bib ] || fail "an input that is no file created the target"
mkfifo pipe.txt
timeout 10 cat "$data/import/pubmed-three-records.txt" >pipe.txt &
expect_out "3 references imported" import nlm pipe.txt fromFifo.bib
wait
expect_out "3 references imported" import nlm <(cat "$data/import/pubmed-three-records.txt") fromFifo.bib
# A file with nothing the format reads is an error naming why, and makes no target.
printf 'Dear colleague,\nthe references follow.\n' >letter.txt
for format in nlm psyclit brs generic formatted ris bibtex csljson; do
    run import $format letter.txt nothing.bib
    [ "$status" -eq 1 ] && [[ "$err" == "folian-cli: letter.txt: The file "* ]] ||
        fail "import $format of a letter: $status '$out' '$err'"
done
[ ! -e nothing.bib ] || fail "an import that found nothing created its target"
printf 'not json' >notjson.json
expect_failure 1 "The file is not CSL-JSON" import csljson notjson.json made.bib
[ ! -e made.bib ] || fail "a failed import left the target it made"
cp refs.bib kept.bib
expect_failure 1 "The file is not CSL-JSON" import csljson notjson.json kept.bib
cmp -s refs.bib kept.bib || fail "a failed import changed its existing target"
expect_failure 1 "parentheses do not pair up" find refs.bib '(heart'
expect_failure 1 "at most 60 characters" style-add Long --descriptor "$(printf 'A%.0s' {1..61})"
# A word that is not an option or subcommand is named.
expect_failure 2 "A subcommand is required"
expect_failure 2 'unknown option "--bogus"' list refs.bib --bogus
expect_failure 2 'unknown option "--bogus"' --bogus list refs.bib
expect_failure 2 'unknown option "--bogus"' show refs.bib --bogus
expect_failure 2 'unknown option "-x"' export refs.bib -x --ris
expect_failure 2 'unknown subcommand "lsit"; the subcommands are list, show' lsit refs.bib
expect_failure 2 'unexpected argument "2"' show refs.bib 1 2
run --version
[ "$status" -eq 0 ] && [[ "$out" =~ ^folian-cli\ [0-9]+(\.[0-9]+)+$ ]] && [ -z "$err" ] || fail "--version: $status '$out' '$err'"
# folian-seed's own help, never a directory named --help.
run_seed() { "$seed" "$@" >"$sandbox/out" 2>"$sandbox/err"; status=$?; out=$(cat "$sandbox/out"); err=$(cat "$sandbox/err"); }
mkdir seeded && cd seeded || exit 1
run_seed --help
[ "$status" -eq 0 ] && [[ "$out" == *"Usage: folian-seed"*DIRECTORY* ]] && [ -z "$(ls -A)" ] || fail "folian-seed --help: $status '$out'"
run_seed --version
[ "$status" -eq 0 ] && [[ "$out" =~ ^folian-seed\ [0-9]+(\.[0-9]+)+$ ]] || fail "folian-seed --version: '$out'"
run_seed --bogus
[ "$status" -eq 2 ] && [ "$err" = 'folian-seed: unknown option "--bogus" (see folian-seed --help)' ] && [ -z "$(ls -A)" ] ||
    fail "folian-seed --bogus: $status '$err'"
mkdir ./-dir
run_seed -- -dir
[ "$status" -eq 0 ] && [ -f ./-dir/revirir.st1 ] || fail "folian-seed -- -dir: $status '$err'"
cd .. || exit 1
expect_failure 2 "N" show refs.bib one
expect_failure 2 "FORMAT" import endnote in.txt out.bib
expect_failure 2 "--paren or --year" intext refs.bib 1
expect_failure 2 "N or --all" cite refs.bib
expect_failure 2 "excludes" cite refs.bib 1 --all
expect_failure 2 "excludes" export refs.bib --ris --bibtex
expect_failure 2 "a name form is 1-6" style-set Mine --first 7
run --help
[ "$status" -eq 0 ] && [[ "$out" == *"Subcommands:"* ]] || fail "--help: $status"
run cite --help
[ "$status" -eq 0 ] && [[ "$out" == *"--styles"* ]] || fail "cite --help: $status"

[ "$failures" -eq 0 ] && echo "folian-cli: all checks passed"
exit "$failures"
