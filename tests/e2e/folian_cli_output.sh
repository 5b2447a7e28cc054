#!/usr/bin/env bash
# folian-cli's project-export and print as processes: the reference list byte for byte as Export
# Project writes it, the printed pages read back with pdftotext, and the failures, each one line on
# standard error, a non-zero status and no output file left behind.
# Usage: folian_cli_output.sh FOLIAN_CLI FOLIAN_SEED TEST_DATA_DIR
. "$(dirname "$0")/cli_support.sh" "$@"
expect_quiet_success() { # ARGS...
    run "$@"
    [ "$status" -eq 0 ] && [ -z "$out" ] && [ -z "$err" ] || fail "$*: status $status, out '$out', err '$err'"
}
# same_file FILE EXPECTED-TEXT: FILE holds EXPECTED-TEXT (UTF-8 here) in Windows-1252, lines ending CR LF.
same_file() {
    local got
    got=$(iconv -f WINDOWS-1252 -t UTF-8 "$1" | sed 's/\r$//'; echo x)
    [ "${got%x}" = "$2" ] || fail "$1 holds '$(cat -A "$1")', expected '$2'"
    [ "$(grep -c $'\r$' "$1")" -eq "$(wc -l <"$1")" ] || fail "$1: a line does not end in CR LF"
}
# page_text PDF PAGE: the lines pdftotext reads from one page, empty ones left out.
page_text() { pdftotext -f "$2" -l "$2" "$1" - | sed '/^$/d;/^\f$/d' | tr -d '\f'; }
pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }

"$seed" . || fail "folian-seed"
"$cli" import nlm "$data/import/pubmed-three-records.txt" paper.pro >/dev/null || fail "import into paper.pro"
: >empty.pro

# --- project-export ---
# The DEFAULT style, numbered; the records' Windows-1252 and CR LF, as the window writes them.
expect_quiet_success project-export paper.pro list.txt --numbered
cp list.txt list-numbered.txt
same_file list.txt "1. Müller J, Øster Å, Nguyen VT. Cardiac remodelling after myocardial infarction in elderly patients: a two-year cohort study. Eur Heart J 2019;40:101-9.
2. Doe J. Sleep and memory. Journal of Sleep Research 1998;7:1-10.
3. García-López M. Café culture and the “coffee” question. BMJ 2022;376:e068000.
"
# Another style, unnumbered; an existing list is replaced, not appended to.
expect_quiet_success project-export paper.pro list.txt --style 'numbered journal'
same_file list.txt "Müller J, Øster Å, Nguyen VT. Cardiac remodelling after myocardial infarction in elderly patients: a two-year cohort study. Eur Heart J 2019;40(11):101-9.
Doe J. Sleep and memory. Journal of Sleep Research 1998;7:1-10.
García-López M. Café culture and the “coffee” question. BMJ 2022;376:e068000.
"
expect_quiet_success project-export paper.pro utf8.txt --style 'Numbered journal' --utf8
[ "$(head -1 utf8.txt)" = $'Müller J, Øster Å, Nguyen VT. Cardiac remodelling after myocardial infarction in elderly patients: a two-year cohort study. Eur Heart J 2019;40(11):101-9.\r' ] ||
    fail "--utf8: $(head -1 utf8.txt | cat -A)"
# A descriptor's ">" breaks an entry inside; the number stands only before its first line.
"$cli" style-add Broken --descriptor 'A>T' >/dev/null || fail "style-add Broken"
expect_quiet_success project-export paper.pro broken.txt --numbered --style Broken
[ "$(sed -n '3,4p' broken.txt | tr -d '\r' | iconv -f WINDOWS-1252 -t UTF-8)" = "2. Doe J.
Sleep and memory." ] || fail "'>' in a project entry: $(cat -A broken.txt)"
[ "$(wc -l <broken.txt)" -eq 6 ] || fail "'>': $(wc -l <broken.txt) lines, expected 6"
# "-" is standard output: the same bytes, with no file beside a target and none named "-".
"$cli" project-export paper.pro - --numbered >stdout.txt || fail "project-export to -"
cmp -s stdout.txt list-numbered.txt || fail "project-export to -: $(cat -A stdout.txt)"
"$cli" project-export paper.pro - --numbered | cmp -s - list-numbered.txt || fail "project-export - into a pipe"
[ ! -e ./- ] || fail "project-export made a file named -"
# An empty project gives an empty list.
expect_quiet_success project-export empty.pro empty.txt --numbered
[ -f empty.txt ] && [ ! -s empty.txt ] || fail "an empty project does not give an empty file"

# A project that ends in a partial record lists its whole records and says once that the tail does
# not count; so does a read-only project, with no word.
head -c 5000 paper.pro >partial.pro
run project-export partial.pro partial.txt --numbered
[ "$status" -eq 0 ] && [ -z "$out" ] &&
    [ "$err" = "folian-cli: partial.pro: the project file ends in a partial record of 558 bytes, which does not count" ] ||
    fail "project-export partial.pro: $status '$out' '$err'"
[ "$(wc -l <partial.txt)" -eq 1 ] || fail "partial.txt: $(cat -A partial.txt)"
cp paper.pro readonly.pro
chmod 0444 readonly.pro
expect_quiet_success project-export readonly.pro readonly.txt --numbered
expect_quiet_success project-export paper.pro writable.txt --numbered
cmp -s readonly.txt writable.txt || fail "the read-only project's list differs: $(cat -A readonly.txt)"

cp paper.pro kept.pro
"$cli" style-add Lonely --styles lonely.st1 >/dev/null || fail "style-add Lonely"
expect_failure 1 "missing.pro: No such file or directory" project-export missing.pro out.txt
expect_failure 1 "no style named \"Nature\"" project-export paper.pro out.txt --style Nature
expect_failure 1 "No style's name begins with DEFAULT" project-export paper.pro out.txt --styles lonely.st1
expect_failure 1 "nowhere/out.txt: No such file or directory" project-export paper.pro nowhere/out.txt
[ ! -e out.txt ] || fail "a failed project-export left out.txt"
expect_failure 1 "is a file this command reads or holds open" project-export paper.pro ./paper.pro
expect_failure 1 "is a file this command reads or holds open" project-export paper.pro revirir.st1
cmp -s paper.pro kept.pro || fail "project-export onto its project changed the project"
expect_failure 2 "OUT is required" project-export paper.pro

# --- print --pdf ---
# The pages below are Letter's; the paper follows the system, as the window's PDF printer does.
export PAPERSIZE=letter
# Twenty references of four lines each at 30 lines a page (a 12-point font on a letter page): the
# eighth reference's number and authors end page 1 and its title begins page 2.
for i in $(seq 1 20); do
    printf 'AU-Author%02d A, Second B\nTI-Title %d (part) with a back\\slash\nJO-J Test\nVO-%d\nYR-2001\nPA-1-9\nAB-Abstract %d.\n.\n' \
        "$i" "$i" "$i" "$i"
done >twenty.lit
"$cli" import generic twenty.lit twenty.bib >/dev/null || fail "import twenty"
expect_quiet_success print twenty.bib --pdf twenty.pdf
[ "$(pages twenty.pdf)" = 3 ] || fail "twenty references: $(pages twenty.pdf) pages, expected 3"
[ "$(page_text twenty.pdf 1 | head -4)" = '1
Author01 A, Second B
Title 1 (part) with a back\slash
J Test 2001;1:1-9' ] || fail "page 1 begins: $(page_text twenty.pdf 1 | head -4)"
[ "$(page_text twenty.pdf 1 | tail -2)" = '8
Author08 A, Second B' ] || fail "page 1 ends: $(page_text twenty.pdf 1 | tail -2)"
[ "$(page_text twenty.pdf 2 | head -1)" = 'Title 8 (part) with a back\slash' ] || fail "page 2 begins: $(page_text twenty.pdf 2 | head -1)"
[ "$(page_text twenty.pdf 3 | tail -1)" = 'J Test 2001;20:1-9' ] || fail "page 3 ends: $(page_text twenty.pdf 3 | tail -1)"
[ "$(page_text twenty.pdf 1 | wc -l)" -eq 30 ] || fail "page 1 holds $(page_text twenty.pdf 1 | wc -l) lines, expected 30"
pdftotext twenty.pdf - | grep -q Abstract && fail "abstracts printed without --abstracts"
pdfinfo twenty.pdf | grep -q '^Title: *FOLIAN$' || fail "document name: $(pdfinfo twenty.pdf | grep Title)"
# With the abstracts each reference takes five lines: a fourth page.
expect_quiet_success print twenty.bib --pdf twenty.pdf --abstracts
[ "$(pages twenty.pdf)" = 4 ] || fail "twenty with abstracts: $(pages twenty.pdf) pages, expected 4"
[ "$(page_text twenty.pdf 1 | sed -n 5p)" = 'Abstract 1.' ] || fail "abstract 1: $(page_text twenty.pdf 1 | sed -n 5p)"

# Windows-1252 texts read back as the same letters; wrapping at the first blank after 60 characters;
# no parentheses for an empty issue.
expect_quiet_success print paper.pro --pdf paper.pdf --abstracts
[ "$(page_text paper.pdf 1)" = '1
Müller J, Øster Å, Nguyen VT
Cardiac remodelling after myocardial infarction in elderly patients:
a two-year cohort study.
Eur Heart J 2019;40(11):101-9
BACKGROUND: Remodelling of the left ventricle is common. METHODS:
We followed 120 patients for two years. CONCLUSIONS: Early treatment
helps.
2
Doe J
Sleep and memory.
Journal of Sleep Research 1998;7:1-10
3
García-López M
Café culture and the “coffee” question.
BMJ 2022;376:e068000' ] || fail "paper.pdf: $(page_text paper.pdf 1)"
# A text of 70 characters with its one blank at 65 breaks into the first 64 and the last 5.
printf 'AU-%s %s\nTI-t\n.\n' "$(printf 'x%.0s' {1..64})" yyyyy >wide.lit
"$cli" import generic wide.lit wide.bib >/dev/null || fail "import wide"
expect_quiet_success print wide.bib --pdf wide.pdf
[ "$(page_text wide.pdf 1 | sed -n '2,3p')" = "$(printf 'x%.0s' {1..64})
yyyyy" ] || fail "wrapping: $(page_text wide.pdf 1)"
# An empty file prints nothing: one empty page, a valid PDF.
: >empty.bib
expect_quiet_success print empty.bib --pdf empty.pdf
[ "$(pages empty.pdf)" = 1 ] && [ -z "$(page_text empty.pdf 1)" ] || fail "empty.pdf: $(pages empty.pdf) pages"

# "-" writes the PDF to standard output, byte for byte the file's.
"$cli" print twenty.bib --pdf - >stdout.pdf || fail "print --pdf -"
"$cli" print twenty.bib --pdf twenty.pdf || fail "print --pdf twenty.pdf"
cmp -s stdout.pdf twenty.pdf || fail "print --pdf - differs from the file"
"$cli" print twenty.bib --pdf - | cat >piped.pdf && cmp -s piped.pdf twenty.pdf || fail "print --pdf - into a pipe"
[ ! -e ./- ] || fail "print made a file named -"
# The paper: PAPERSIZE, then the papersize file, then the locale's custom; the page breaks follow it
# (33 lines on a page of A4, 30 of Letter, 21 of A5).
printf '# site paper\na5\n' >papersize
paper_of() { pdfinfo "$1" | sed -n 's/^Page size: *//p'; }
while IFS='|' read -r papersize conf locale expected pages lines; do
    if [ -n "$papersize" ]; then given=(PAPERSIZE="$papersize"); else given=(-u PAPERSIZE); fi
    env "${given[@]}" PAPERCONF="$conf" LC_ALL="$locale" "$cli" print twenty.bib --pdf paper.pdf ||
        fail "print on $papersize $conf $locale"
    [ "$(paper_of paper.pdf)" = "$expected" ] && [ "$(pages paper.pdf)" = "$pages" ] &&
        [ "$(page_text paper.pdf 1 | wc -l)" -eq "$lines" ] ||
        fail "PAPERSIZE=$papersize PAPERCONF=$conf LC_ALL=$locale: $(paper_of paper.pdf), $(pages paper.pdf) pages, expected $expected, $pages"
done <<'CASES'
a4|papersize|en_US.UTF-8|595 x 842 pts (A4)|3|33
|missing|en_US.UTF-8|612 x 792 pts (letter)|3|30
|papersize|en_US.UTF-8|420 x 595 pts (A5)|4|21
|missing|de_DE.UTF-8|595 x 842 pts (A4)|3|33
|missing|es_MX.UTF-8|612 x 792 pts (letter)|3|30
|missing|C|595 x 842 pts (A4)|3|33
CASES

cp twenty.bib kept.bib
expect_failure 1 "missing.bib: No such file or directory" print missing.bib --pdf out.pdf
expect_failure 1 "nowhere/out.pdf: No such file or directory" print twenty.bib --pdf nowhere/out.pdf
expect_failure 1 "is a file this command reads or holds open" print twenty.bib --pdf twenty.bib
cmp -s twenty.bib kept.bib || fail "print onto its reference file changed it"
[ ! -e out.pdf ] || fail "a failed print left out.pdf"
expect_failure 2 "--pdf is required" print twenty.bib
expect_failure 2 "--pdf" print twenty.bib --pdf

# --- a whole output replaces the old one or leaves it ---
unnamed_files=$(python3 -c 'import os; os.close(os.open(".", os.O_TMPFILE | os.O_WRONLY, 0o600))' 2>/dev/null && echo yes)
# export -o onto its own input, under its own name or through a link, is refused and changes nothing.
ln -s twenty.bib link.bib
for output in twenty.bib ./link.bib; do
    expect_failure 1 "is a file this command reads or holds open" export twenty.bib --bibtex -o "$output"
done
cmp -s twenty.bib kept.bib || fail "export onto its reference file changed it"
# A disk that fills (a file size limit, with SIGXFSZ ignored so that the write fails) and a kill
# part way (the same limit's SIGXFSZ): the previous output stays whole and nothing is left beside it.
"$cli" export twenty.bib --ris -o good.ris && "$cli" project-export twenty.bib good.txt --numbered &&
    "$cli" print twenty.bib --pdf good.pdf || fail "the outputs to keep"
cp good.ris kept.ris && cp good.txt kept.txt && cp good.pdf kept.pdf
for how in full killed; do
    for command in "export twenty.bib --ris -o good.ris" "project-export twenty.bib good.txt --numbered" \
        "print twenty.bib --pdf good.pdf"; do
        # shellcheck disable=SC2086
        (ulimit -f 1; [ "$how" = full ] && trap '' XFSZ; exec "$cli" $command) >/dev/null 2>"$sandbox/err"
        status=$?
        [ "$status" -ne 0 ] || fail "$how: $command reported success"
        [ "$how" = killed ] || grep -q "File too large" "$sandbox/err" || fail "$how: $command: $(cat "$sandbox/err")"
    done
    cmp -s good.ris kept.ris && cmp -s good.txt kept.txt && cmp -s good.pdf kept.pdf || fail "$how: an output was torn"
    # A failure cleans up after itself. A killed command leaves nothing either where the file system
    # makes files with no name; elsewhere it leaves a hidden file, which a later write clears.
    if [ "$how" = full ] || [ "$unnamed_files" = yes ]; then
        [ -z "$(ls -A | grep '^\..*\.new-')" ] || fail "$how: a write left $(ls -A | grep '^\.')"
    fi
done

# /dev/stdout, /dev/fd/N and /proc/self/fd/N are the streams the shell opened: with >> the output
# goes on the end of the log, which stays the file it was, as with -.
printf 'earlier line\n' >log.txt
cp log.txt expected-log.txt
inode=$(stat -c %i log.txt)
for command in "export twenty.bib --ris -o" "project-export twenty.bib" "print twenty.bib --pdf"; do
    # shellcheck disable=SC2086
    "$cli" $command - >>expected-log.txt || fail "$command -"
    # shellcheck disable=SC2086
    "$cli" $command /dev/stdout >>log.txt || fail "$command /dev/stdout"
    # shellcheck disable=SC2086
    "$cli" $command - >>expected-log.txt || fail "$command -"
    # shellcheck disable=SC2086
    "$cli" $command /dev/fd/3 3>>log.txt || fail "$command /dev/fd/3"
done
cmp -s log.txt expected-log.txt || fail "writing /dev/stdout >> log.txt: $(head -c 300 log.txt | cat -A)"
[ "$(stat -c %i log.txt)" = "$inode" ] || fail "log.txt was replaced by another file"

run project-export --help
[ "$status" -eq 0 ] && [[ "$out" == *"--numbered"* ]] || fail "project-export --help: $status"
run print --help
[ "$status" -eq 0 ] && [[ "$out" == *"--abstracts"* ]] || fail "print --help: $status"

[ "$failures" -eq 0 ] && echo "folian-cli project-export and print: all passed"
exit $((failures > 0))
