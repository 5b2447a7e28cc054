#!/usr/bin/env python3
"""Folianex's BibTeX import beside pandoc's reading of the same files, field by field.

    bench/bibtex_vs_pandoc.py [--cli build/test/folian-cli] [--show N] [FILE.bib ...]

Without files it reads every .bib (and .bib.gz) of Debian's texlive-bibtex-extra (install it with
apt-get install --no-install-recommends texlive-bibtex-extra). For each file: pandoc -f bibtex -t
csljson, folian-cli import bibtex, and folian-cli list --json; the two readings are lined up entry by
entry, and each field is compared once pandoc's text is put in the record's form (Windows-1252,
names as "Smith JM", the field's length). Title case is ignored. Then the records go out through
folian-cli export --bibtex and pandoc must read every one of them back.

Prints the agreement per field, and how many more fields agree but for pandoc's faults: words or
marks it leaves out (the text of TeX commands it does not know, values it cannot read) and the names
of undefined @string macros it keeps as text (BibTeX makes them empty). Then the entries pandoc reads
that the import has no record for, and the files whose export pandoc cannot read back whole. Not part of the tests: it needs the big package.
"""

import argparse
import difflib
import glob
import gzip
import html
import json
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

FIELDS = ["Authors", "Title", "Source", "Year", "Editor", "Publisher", "City"]
# The record's room for each field (its size less the terminating zero).
LIMITS = {"Authors": 350, "Title": 511, "Source": 255, "Year": 4, "Editor": 80, "Publisher": 60, "City": 40}
ARTICLE_TYPES = {"article-journal", "article", "article-magazine", "article-newspaper", "review"}
# Parts of a book or a proceedings volume: their container is a book, which has a publisher.
PART_TYPES = {"chapter", "paper-conference", "entry", "entry-dictionary", "entry-encyclopedia"}


# Cyrillic letters as the import romanizes them, capital by capital; a small letter's form is its
# capital's in lowercase.
CYRILLIC = dict(
    zip(
        "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏҐ",
        "A B V G D E Zh Z I Y K L M N O P R S T U F Kh Ts Ch Sh Shch - Y - E Yu Ya "
        "E E Dj Gj Ye Dz I Yi J Lj Nj C Kj I U Dz G".split(),
    )
)
CYRILLIC = {c: "" if t == "-" else t for c, t in CYRILLIC.items()}
CYRILLIC.update({c.lower(): t.lower() for c, t in list(CYRILLIC.items())})

# Greek Extended's lone spacing marks, which the import drops; NFC would make some of them "´" or "`".
GREEK_SPACING_MARKS = re.compile("[\u1fbd\u1fbf-\u1fc1\u1fcd-\u1fcf\u1fdd-\u1fdf\u1fed-\u1fef\u1ffd\u1ffe]")


def fold_char(c):
    if unicodedata.category(c) == "Mn":
        return ""
    if c in CYRILLIC:
        return CYRILLIC[c]
    try:
        c.encode("cp1252")
        return c
    except UnicodeEncodeError:
        pass
    base = unicodedata.normalize("NFD", c)[0]
    try:
        base.encode("cp1252")
        return base
    except UnicodeEncodeError:
        pass
    if unicodedata.category(c) == "Zs":
        return " "
    # Letters without a decomposition ("ł", "ı", "đ") keep their base letter too.
    letter = re.match(r"LATIN (SMALL|CAPITAL) LETTER ([A-Z])\b", unicodedata.name(c, ""))
    if letter:
        return letter.group(2).lower() if letter.group(1) == "SMALL" else letter.group(2)
    # Greek letters are named, without their marks, as the import spells them.
    name = unicodedata.name(c, "").split(" WITH ")[0].replace("FINAL ", "")
    if name.startswith("GREEK SMALL LETTER "):
        return name[len("GREEK SMALL LETTER "):].lower()
    if name.startswith("GREEK CAPITAL LETTER "):
        return name[len("GREEK CAPITAL LETTER "):].capitalize()
    return "?"


def fold(text):
    """Text as a record holds it: Windows-1252, blanks run together."""
    text = GREEK_SPACING_MARKS.sub("", text.replace("\u0131", "i"))
    text = "".join(fold_char(c) for c in unicodedata.normalize("NFC", text))
    return " ".join(text.split())


def plain(text):
    """pandoc's CSL text without its HTML markup, and without the TeX commands it leaves in math."""
    text = re.sub(r"<[^>]*>", "", text or "")
    text = html.unescape(text)
    return text.replace("\\", "")


def initials(given):
    given = re.sub(r"\([^)]*\)", " ", given)
    out = ""
    for part in re.split(r"[\s.\-~]+", given):
        letters = [c for c in part if c.isalpha()]
        # An initial without a Windows-1252 form (a Hebrew one) is none; a romanized one is its first letter.
        if letters and fold_char(letters[0])[:1].isalpha():
            out += fold_char(letters[0]).upper()[:1]
    return out


def names(items):
    out = []
    for name in items or []:
        if "literal" in name:
            surname, given = name["literal"], ""
        else:
            particle = name.get("non-dropping-particle") or name.get("dropping-particle") or ""
            # "d’" joins the surname without a blank.
            blank = "" if particle.endswith(("'", "\u2019", "-")) else " "
            surname = (particle + blank + name.get("family", "")).strip()
            given = name.get("given", "")
            if not surname:
                surname, given = given, ""
        surname = fold(plain(surname)).replace(",", "")
        if not surname:
            continue
        ini = initials(plain(given))
        out.append(surname + (" " + ini if ini else ""))
    return ", ".join(out)


def year(item):
    issued = item.get("issued") or {}
    parts = issued.get("date-parts")
    text = str(parts[0][0]) if parts and parts[0] else issued.get("literal", "")
    match = re.search(r"(?<!\d)\d{4}(?!\d)", text)
    return match.group(0) if match else text[:4]


def expected(item):
    """pandoc's item in the record's fields, the record's lengths aside."""
    kind = item.get("type", "")
    title = fold(plain(item.get("title", "")))
    container = fold(plain(item.get("container-title", "")))
    # pandoc makes a volume's main title (biblatex's maintitle) the title, and the volume's own title
    # the volume-title; a record holds the volume's own title, and a part's book is that volume.
    volume_title = fold(plain(item.get("volume-title", "")))
    if volume_title:
        if kind in PART_TYPES:
            container = volume_title
        else:
            title = volume_title
    if kind in ARTICLE_TYPES or kind in PART_TYPES:
        source = container
    elif kind == "book":
        source = title
    else:
        source = container or title
    fields = {
        "Authors": names(item.get("author")),
        "Title": title,
        "Source": source,
        "Year": year(item),
    }
    # A record has a place for editors, a publisher and a city only in a book or a part of one.
    if kind not in ARTICLE_TYPES and (not container or kind in PART_TYPES):
        fields["Editor"] = names(item.get("editor"))
        fields["Publisher"] = fold(plain(item.get("publisher", "")))
        fields["City"] = fold(plain(item.get("publisher-place", "")))
    return fields


def agrees(field, ours, theirs):
    ours, theirs = " ".join(ours.split()), theirs
    if field in ("Title", "Source"):
        ours, theirs = ours.casefold(), theirs.casefold()
    # pandoc makes every apostrophe a typographic one, as TeX prints it, and every quotation double;
    # the record keeps them as typed.
    ours, theirs = quotes(ours.replace("\\", "")), quotes(theirs)
    limit = LIMITS[field]
    if len(theirs) <= limit:
        return ours == theirs
    # A text longer than the field is cut where a word or a name ends.
    return theirs.startswith(ours.rstrip(" ,;")) and len(ours) >= limit // 2


def quotes(text):
    text = re.sub("(?<=\\w)[\u2019'](?=\\w)", "'", text)
    return re.sub("[\u2018\u2019\u201c\u201d']", '"', text)


def pandoc_short(ours, theirs):
    """Whether pandoc's text is ours with words or letters left out: what pandoc does with a command
    it does not know (\\mbox, \\PS, \\Dash, \\bibcorporate...) or a value it cannot read (a blank line
    in a name list, a year "1989--")."""
    mine, short = re.sub(r"\W", "", ours.casefold()), re.sub(r"\W", "", theirs.casefold())
    if short == mine:
        return len(theirs) < len(ours)
    if len(short) > len(mine):
        return False
    found = iter(mine)
    return all(c in found for c in short)


def undefined_macros(text):
    """The @string names the file's fields use but never defines: BibTeX makes them empty, pandoc
    keeps their names as text."""
    defined = {m.group(1).casefold() for m in re.finditer(r"@\s*string\s*[{(]\s*([^\s=]+)\s*=", text, re.I)}
    used = {m.group(1).casefold() for m in re.finditer(r"[=#]\s*([A-Za-z][^\s,#{}\"=()]*)\s*(?=[,#})\n])", text)}
    months = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"}
    return used - defined - months


def names_undefined(ours, theirs, undefined):
    """Whether pandoc's text holds, as a word of its own, the name of an undefined macro that ours
    does not."""
    mine, folded = ours.casefold(), theirs.casefold()
    for name in undefined:
        word = r"(?<![\w-])" + re.escape(name) + r"(?![\w-])"
        if re.search(word, folded) and not re.search(word, mine):
            return True
    return False


def line_key(fields):
    key = re.sub(r"[^a-z0-9]", "", fields.get("Title", "").casefold())[:40]
    return key or "~" + re.sub(r"[^a-z0-9]", "", fields.get("Authors", "").casefold())[:20]


def inheriting_keys(text):
    """The keys of the entries that name a crossref or xdata."""
    keys = set()
    heads = list(re.finditer(r"@\s*\w+\s*[{(]\s*([^,\s]+)\s*,", text))
    for head, after in zip(heads, heads[1:] + [None]):
        body = text[head.end():after.start() if after else len(text)]
        if re.search(r"\b(crossref|xdata)\s*=", body, re.I):
            keys.add(head.group(1))
    return keys


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def pandoc_items(path, dialect="bibtex"):
    done = run(["pandoc", "-f", dialect, "-t", "csljson", path])
    if done.returncode != 0:
        return None, done.stderr.strip().splitlines()[0] if done.stderr.strip() else "failed"
    return json.loads(done.stdout or "[]"), ""


def compare_file(cli, source, scratch, totals, missing, exports, show):
    text = gzip.open(source, "rb").read() if source.endswith(".gz") else open(source, "rb").read()
    bib = os.path.join(scratch, "input.bib")
    with open(bib, "wb") as f:
        f.write(text)
    items, error = pandoc_items(bib)
    if items is None:
        totals["pandoc_unreadable"].append((source, error))
        return
    # pandoc's BibTeX reading ignores biblatex's location, and lends a crossref's fields only under
    # their own names (a book's subtitle becomes its chapter's); its biblatex reading takes location
    # as the address and a book's title as its part's book title. That reading stands for entries that
    # inherit, and lends the others their location.
    biblatex = {item.get("id"): item for item in pandoc_items(bib, "biblatex")[0] or []}
    inheriting = inheriting_keys(text.decode("utf-8", "replace"))
    undefined = undefined_macros(text.decode("utf-8", "replace"))
    for n, item in enumerate(items):
        other = biblatex.get(item.get("id"))
        if other is None:
            continue
        if item.get("id") in inheriting:
            items[n] = other
        elif "publisher-place" not in item and "publisher-place" in other:
            item["publisher-place"] = other["publisher-place"]
    items = [i for i in items if any(expected(i).values())]
    refs = os.path.join(scratch, "refs.bib")
    if os.path.exists(refs):
        os.remove(refs)
    imported = run([cli, "import", "bibtex", bib, refs])
    totals["status"].append((source, (imported.stdout + imported.stderr).strip()))
    records = []
    if os.path.exists(refs):
        listed = run([cli, "list", refs, "--json"])
        records = json.loads(listed.stdout or "[]")
    theirs = [expected(i) for i in items]
    matcher = difflib.SequenceMatcher(None, [line_key(t) for t in theirs], [line_key(r) for r in records],
                                      autojunk=False)
    pairs = []
    for op, i1, i2, j1, j2 in matcher.get_opcodes():
        if op in ("equal", "replace"):
            pairs += list(zip(range(i1, i2), range(j1, j2)))
        if op in ("delete", "replace") and i2 - i1 > j2 - j1:
            for i in range(i1 + (j2 - j1 if op == "replace" else 0), i2):
                missing.append((source, items[i].get("id"), theirs[i].get("Title", "")))
    for i, j in pairs:
        for field in FIELDS:
            if field not in theirs[i]:
                continue
            want, got = theirs[i][field], records[j].get(field, "")
            if not want and not got:
                continue
            ok = agrees(field, got, want)
            totals[field][0 if ok else 1] += 1
            if not ok and (pandoc_short(got, want) or names_undefined(got, want, undefined)):
                totals["short"][field] += 1
            if not ok and len(totals["examples"][field]) < show:
                totals["examples"][field].append((os.path.basename(source), items[i].get("id"), want, got))
    totals["entries"] += len(items)
    totals["records"] += len(records)
    if records:
        out = os.path.join(scratch, "export.bib")
        run([cli, "export", refs, "--bibtex", "-o", out])
        back, error = pandoc_items(out)
        if back is None or len(back) != len(records):
            exports.append((source, len(records), "unreadable: " + error if back is None else f"{len(back)} read"))


def texlive_files():
    listed = run(["dpkg", "-L", "texlive-bibtex-extra"])
    files = [f for f in listed.stdout.split() if re.search(r"\.bib(\.gz)?$", f) and os.path.isfile(f)]
    if not files:
        sys.exit("texlive-bibtex-extra is not installed: apt-get install --no-install-recommends texlive-bibtex-extra")
    return sorted(files)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default=os.path.join(here, "..", "build", "test", "folian-cli"))
    parser.add_argument("--show", type=int, default=0, help="disagreements to show per field")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    files = args.files or texlive_files()
    totals = {f: [0, 0] for f in FIELDS}
    totals.update(entries=0, records=0, pandoc_unreadable=[], status=[], examples={f: [] for f in FIELDS},
                  short={f: 0 for f in FIELDS})
    missing, exports = [], []
    with tempfile.TemporaryDirectory() as scratch:
        for source in files:
            compare_file(args.cli, source, scratch, totals, missing, exports, args.show)
    read = len(files) - len(totals["pandoc_unreadable"])
    print(f"{read} files pandoc reads ({len(totals['pandoc_unreadable'])} it cannot), "
          f"{totals['entries']} entries, {totals['records']} records imported")
    for field in FIELDS:
        good, bad = totals[field]
        share = 100.0 * good / (good + bad) if good + bad else 100.0
        short = totals["short"][field]
        kept = 100.0 * (good + short) / (good + bad) if good + bad else 100.0
        print(f"  {field:<10} {share:6.2f}%  ({good} of {good + bad}); {short} more where pandoc's text is ours "
              f"with words or marks left out, or an undefined @string's name ({kept:.2f}%)")
        for name, key, want, got in totals["examples"][field]:
            print(f"      {name} {key}: pandoc {want!r}\n      {' ' * len(name + str(key))}  ours   {got!r}")
    print(f"entries pandoc reads without a record: {len(missing)}")
    for source, key, title in missing[:int(os.environ.get("MISSING", "20"))]:
        print(f"  {os.path.basename(source)} {key}: {title[:60]!r}")
    print(f"files whose export pandoc does not read back whole: {len(exports)}")
    for source, count, what in exports:
        print(f"  {source}: {count} records, {what}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
