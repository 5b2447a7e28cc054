#!/usr/bin/env bash
# JabRef (Debian's package, run without its window) imports what the export commands write: the
# expected BibTeX and RIS of the export fixture (journal articles, a chapter, a book, non-ASCII
# names, braces and TeX's special characters in titles) and folian-cli's export of a PubMed import.
# A complaint, a lost entry or a field read otherwise fails the test.
# Usage: exports_in_jabref.sh FOLIAN_CLI FOLIAN_SEED TEST_DATA_DIR
. "$(dirname "$0")/cli_support.sh" "$@"
command -v jabref >/dev/null || { echo "jabref is not installed"; exit 1; }

# jabref_import FILE FORMAT OUT: JabRef reads FILE and writes what it read to OUT (BibTeX, or
# BibTeXML when OUT ends in .xml); its messages must be its two progress lines only. The
# launcher's own lines ("[warning] /usr/bin/jabref: Unable to locate mariadb-java-client ...",
# for the database drivers that the package only recommends) say nothing about the file.
jabref_import() {
    local format=$2 out=$3
    [[ "$out" == *.xml ]] && out="$out,bibtexml"
    timeout 120 jabref --nogui --import="$1,$format" --output="$out" >"$sandbox/jabref.log" 2>&1 ||
        fail "jabref on $1: status $?"
    local complaints
    complaints=$(grep -v ' INFO \|^Importing: \|^Saving: \|^Exporting: \|java.util.prefs\|^INFO: ' "$sandbox/jabref.log" |
        grep -v '^\[[a-z]*\] [^ ]*jabref: ')
    [ -z "$complaints" ] || fail "jabref on $1 complained: $complaints"
}
# fields FILE: every "name = {value}" line, blanks squeezed, sorted; JabRef's own comment left out.
fields() { grep -E '^ *[a-z]+ *= ' "$1" | sed -E 's/^ *([a-z]+) *= /\1 = /; s/,$//' | sort; }
entries() { grep -v '^@Comment{' "$1" | grep -c '^@[A-Za-z]*{'; }

# BibTeX: JabRef writes back every field exactly as it read it.
jabref_import "$data/cli/exchange.bib" bibtex exchange-read.bib
[ "$(entries exchange-read.bib)" -eq "$(entries "$data/cli/exchange.bib")" ] || fail "jabref lost BibTeX entries"
diff <(fields "$data/cli/exchange.bib") <(fields exchange-read.bib) >"$sandbox/diff" ||
    fail "jabref read BibTeX fields otherwise: $(cat "$sandbox/diff")"

# RIS: the entries, their types and the texts arrive (written out as BibTeXML, since JabRef 3.8's
# own BibTeX writer refuses a title with an unpaired brace, which RIS may hold). This JabRef does
# not read T2, a chapter's book title, which newer readers do.
jabref_import "$data/cli/exchange.ris" ris exchange-ris.xml
[ "$(grep -c '<entry>' exchange-ris.xml)" -eq "$(grep -c '^TY  - ' "$data/cli/exchange.ris")" ] ||
    fail "jabref lost RIS entries: $(grep -c '<entry>' exchange-ris.xml)"
for expected in '<article>' '<incollection>' '<book>' \
    '<author>Müller, J. and Øster, Å. and van der Berg, J. M.</author>' \
    '<title>The {RNA} world: 50% of R&amp;D_costs, $5, #1, ~x^2 and C:\dir' \
    '<title>A stray } brace</title>' '<pages>3642--3649</pages>' '<keywords>Heart, Lung Diseases, Aged</keywords>' \
    '<editor>Roe, R. and Poe, P. Q.</editor>' '<address>Boston</address>'; do
    grep -qF "$expected" exchange-ris.xml || fail "jabref's reading of the RIS lacks $expected"
done

# A PubMed download imported and exported by folian-cli, both ways.
"$cli" import nlm "$data/import/pubmed-three-records.txt" refs.bib >/dev/null || fail "import"
"$cli" export refs.bib --bibtex -o refs-export.bib || fail "export --bibtex"
"$cli" export refs.bib --ris -o refs-export.ris || fail "export --ris"
jabref_import refs-export.bib bibtex refs-read.bib
diff <(fields refs-export.bib) <(fields refs-read.bib) >"$sandbox/diff" ||
    fail "jabref read the exported BibTeX otherwise: $(cat "$sandbox/diff")"
jabref_import refs-export.ris ris refs-ris.xml
[ "$(grep -c '<entry>' refs-ris.xml)" -eq 3 ] || fail "jabref read $(grep -c '<entry>' refs-ris.xml) of 3 RIS entries"

[ "$failures" -eq 0 ] && echo "JabRef imports the BibTeX and RIS exports" || exit 1
