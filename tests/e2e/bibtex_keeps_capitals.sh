#!/usr/bin/env bash
# The real bibtex with plain.bst prints the titles of folian-cli's BibTeX export in the case they
# were entered (plain lowers every letter of a title but the first outside braces), and the export
# imports back to the same titles, without the braces that protect them.
# Usage: bibtex_keeps_capitals.sh FOLIAN_CLI FOLIAN_SEED TEST_DATA_DIR
. "$(dirname "$0")/cli_support.sh" "$@"
# ./test.sh installs bibtex (texlive-base); a bare build skips this test.
command -v bibtex >/dev/null && kpsewhich plain.bst >/dev/null || { echo "bibtex or plain.bst is not installed"; exit 77; }

titles=(
    "SCOP: a structural classification of proteins database, with ASTRAL and the PDB"
    "Scop and astral in lower case stay as they are"
    "Decay of mRNA in Boston: the T4 phage and McDonald's iPhone"
    "Ångström-scale maps of Øresund and the ÉCOLE"
    "The {RNA} world: R&D of 50% and DNA"
)
for title in "${titles[@]}"; do
    printf 'TY  - JOUR\nAU  - Doe, J.\nTI  - %s\nJO  - J Mol Biol\nPY  - 1995\nVL  - 247\nSP  - 536\nEP  - 540\nER  - \n\n' "$title"
done >peer.ris
"$cli" import ris peer.ris refs.bib >/dev/null || fail "import ris"
"$cli" export refs.bib --bibtex -o refs-export.bib || fail "export --bibtex"

printf '\\citation{*}\n\\bibstyle{plain}\n\\bibdata{refs-export}\n' >refs.aux
bibtex -terse refs >"$sandbox/bibtex.log" 2>&1 || fail "bibtex: $(cat "$sandbox/bibtex.log")"
# The printed text: lines joined, TeX's grouping braces dropped and its escaped signs made signs.
printed=$(tr '\n' ' ' <refs.bbl | sed -E 's/\\newblock//g; s/ +/ /g; s/\\\{/\x01/g; s/\\\}/\x02/g; s/[{}]//g' |
    sed -E 's/\\([&%])/\1/g; s/\x01/{/g; s/\x02/}/g')
for title in "${titles[@]}"; do
    grep -qF "$title." <<<"$printed" || fail "bibtex printed otherwise than '$title': $printed"
done

# Back in: the same titles, without the protecting braces.
"$cli" import bibtex refs-export.bib back.bib >/dev/null || fail "import bibtex"
for i in "${!titles[@]}"; do
    got=$("$cli" show back.bib $((i + 1)) --json | python3 -c 'import json, sys; print(json.load(sys.stdin)["Title"])')
    [ "$got" = "${titles[$i]}" ] || fail "title $((i + 1)) came back as '$got', not '${titles[$i]}'"
done

[ "$failures" -eq 0 ] && echo "bibtex keeps the exported titles' capitals" || exit 1
