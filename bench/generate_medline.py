#!/usr/bin/env python3
"""Writes made-up PubMed MEDLINE records for the benchmarks, the same bytes for the same arguments.

    generate_medline.py RECORDS OUT.txt [--csl-json OUT.json]

Each record has 1-12 authors (some with non-ASCII names), a title wrapped at 80 columns, a 150-300
word abstract, 5-15 MeSH headings and an SO line with a year from 1975 to 2024. With --csl-json the
same references are also written as CSL-JSON, for the citation processors compared with cite.
"""

import argparse
import json
import random
import textwrap

SURNAMES = [
    "Smith", "Jones", "Nguyen", "Okafor", "Kowalski", "Müller", "Øster", "García-López", "Šimůnek",
    "Johansson", "Dubois", "Rossi", "Tanaka", "Kim", "O'Brien", "Van der Berg", "Ferreira", "Łukasik",
    "Papadopoulos", "Yılmaz", "Chen", "Patel", "Andersen", "Novák", "Schäfer", "Ibáñez", "Brown",
    "Wilson", "Taylor", "Lefèvre", "Björk", "Costa", "Ahmed", "Singh", "Murphy", "Hughes",
]
GIVEN = [
    "Anna", "John", "Maria", "Peter", "Søren", "José", "Zoë", "Jürgen", "Chloé", "Hiroshi", "Li",
    "Fatima", "Michael", "Elena", "Tomás", "Ingrid", "David", "Sarah", "Rafael", "Katarzyna",
]
JOURNALS = [
    ("Eur Heart J", "European heart journal", "England"),
    ("N Engl J Med", "The New England journal of medicine", "United States"),
    ("Lancet", "Lancet (London, England)", "England"),
    ("J Physiol", "The Journal of physiology", "England"),
    ("Circulation", "Circulation", "United States"),
    ("BMJ", "BMJ (Clinical research ed.)", "England"),
    ("Am J Cardiol", "The American journal of cardiology", "United States"),
    ("Kidney Int", "Kidney international", "United States"),
    ("Br J Pharmacol", "British journal of pharmacology", "England"),
    ("Dtsch Med Wochenschr", "Deutsche medizinische Wochenschrift (1946)", "Germany"),
]
MESH = [
    "Humans", "Male", "Female", "Aged", "Middle Aged", "Adult", "Animals", "Rats", "Mice",
    "*Heart Failure/drug therapy/mortality", "Myocardium/*pathology", "Treatment Outcome",
    "Prospective Studies", "Retrospective Studies", "Risk Factors", "Kidney/physiology",
    "*Hypertension/complications", "Blood Pressure/drug effects", "Follow-Up Studies",
    "Randomized Controlled Trials as Topic", "Cohort Studies", "Prognosis", "Time Factors",
    "*Diabetes Mellitus, Type 2/therapy", "Lung Neoplasms/genetics", "Child", "Infant",
    "Adolescent", "Signal Transduction", "Gene Expression Regulation", "Cell Line, Tumor",
]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
WORDS = (
    "the of and in to with a for was were patients we that by from on as is at this study "
    "heart failure cardiac myocardial infarction ventricular ejection fraction renal kidney "
    "blood pressure hypertension diabetes insulin glucose mortality survival cohort randomised "
    "trial placebo treatment therapy dose response significant increased decreased reduced "
    "compared group groups control baseline follow-up months years outcome outcomes risk "
    "factors analysis results conclusions methods background clinical association associated "
    "expression protein gene cells cell mice rats receptor signalling pathway inflammatory "
    "fibrosis arrhythmia atrial fibrillation coronary artery disease stroke elderly children "
    "women men age sex hospital admission primary secondary endpoint ratio confidence interval "
    "hazard odds mean median standard deviation measured assessed observed demonstrated "
    "suggest findings further studies needed cardiomyopathy echocardiography biomarkers "
    "natriuretic peptide troponin lipid cholesterol statin aspirin anticoagulation warfarin"
).split()


def author(rng):
    surname = rng.choice(SURNAMES)
    given = rng.choice(GIVEN)
    middle = rng.choice(["", "", "M", "K", "J"])
    initials = given[0] + middle
    return surname, given + (" " + middle if middle else ""), initials


def wrapped(tag, text):
    lines = textwrap.wrap(text, width=82 - 6, break_long_words=False, break_on_hyphens=False)
    return "".join(("%-4s- " % tag if i == 0 else "      ") + line + "\n" for i, line in enumerate(lines))


def sentence(rng, words):
    text = " ".join(rng.choice(WORDS) for _ in range(words))
    return text[0].upper() + text[1:] + "."


def record(rng, pmid):
    year = rng.randint(1975, 2024)
    month = rng.randrange(12)
    day = rng.randint(1, 28)
    ta, jt, country = rng.choice(JOURNALS)
    volume = rng.randint(1, 400)
    issue = rng.randint(1, 12)
    first = rng.randint(1, 2000)
    last = first + rng.randint(1, 20)
    pages = page_range(first, last)
    authors = [author(rng) for _ in range(rng.randint(1, 12))]
    title = sentence(rng, rng.randint(8, 28))
    abstract_words = rng.randint(150, 300)
    parts, left = [], abstract_words
    for head in ["BACKGROUND:", "METHODS:", "RESULTS:", "CONCLUSIONS:"]:
        n = max(5, left // 2) if head != "CONCLUSIONS:" else max(5, left)
        left -= n
        parts.append(head + " " + " ".join(sentence(rng, k) for k in split_words(rng, n)))
    abstract = " ".join(parts)
    headings = rng.sample(MESH, rng.randint(5, 15))

    out = ["PMID- %d\n" % pmid, "OWN - NLM\n", "STAT- MEDLINE\n"]
    out.append("DCOM- %d%02d%02d\n" % (year, month + 1, day))
    out.append("IS  - %04d-%04d (Print)\n" % (rng.randint(0, 9999), rng.randint(0, 9999)))
    out.append("VI  - %d\nIP  - %d\n" % (volume, issue))
    out.append("DP  - %d %s %d\n" % (year, MONTHS[month], day))
    out.append(wrapped("TI", title))
    out.append("PG  - %s\n" % pages)
    out.append(wrapped("AB", abstract))
    for surname, given, initials in authors:
        out.append("FAU - %s, %s\n" % (surname, given))
        out.append("AU  - %s %s\n" % (surname, initials))
    out.append(wrapped("AD", "Department of Medicine, University Hospital, %d %s." % (rng.randint(1000, 99999), country)))
    out.append("LA  - eng\nPT  - Journal Article\n")
    out.append("PL  - %s\nTA  - %s\nJT  - %s\nJID - %d\nSB  - IM\n" % (country, ta, jt, rng.randint(1000000, 9999999)))
    for heading in headings:
        out.append("MH  - %s\n" % heading)
    out.append("EDAT- %d/%02d/%02d 00:00\n" % (year, month + 1, day))
    out.append("PST - ppublish\n")
    out.append("SO  - %s. %d %s %d;%d(%d):%s.\n" % (ta, year, MONTHS[month], day, volume, issue, pages))
    csl = {
        "id": str(pmid),
        "type": "article-journal",
        "author": [{"family": s, "given": g} for s, g, _ in authors],
        "title": title,
        "container-title": jt,
        "container-title-short": ta,
        "volume": str(volume),
        "issue": str(issue),
        "page": pages,
        "issued": {"date-parts": [[year, month + 1, day]]},
    }
    return "".join(out), csl


def page_range(first, last):
    # MEDLINE shortens the last page to the digits that differ: 101-9.
    a, b = str(first), str(last)
    if len(a) == len(b):
        i = 0
        while i < len(b) - 1 and a[i] == b[i]:
            i += 1
        b = b[i:]
    return a + "-" + b


def split_words(rng, n):
    sizes = []
    while n > 0:
        k = min(n, rng.randint(8, 25))
        sizes.append(k)
        n -= k
    return sizes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("records", type=int)
    parser.add_argument("out")
    parser.add_argument("--csl-json")
    parser.add_argument("--seed", type=int, default=1990)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    csl = []
    with open(args.out, "w", encoding="utf-8", newline="\n") as out:
        for i in range(args.records):
            text, item = record(rng, 30000000 + i)
            out.write(text)
            out.write("\n")
            if args.csl_json:
                csl.append(item)
    if args.csl_json:
        with open(args.csl_json, "w", encoding="utf-8") as out:
            json.dump(csl, out, ensure_ascii=False)


if __name__ == "__main__":
    main()
