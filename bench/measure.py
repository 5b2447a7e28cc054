#!/usr/bin/env python3
"""Runs every row of bench/run.sh, Folianex and its peers in turn, and prints one table of medians.

    measure.py BUILD_DIR WORK_DIR RUNS

WORK_DIR holds the inputs that run.sh made (see there). A peer that is missing is reported in its
row rather than measured.
"""

import os
import shutil
import statistics
import subprocess
import sys
import time

build, work, runs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), int(sys.argv[3])
cli = os.path.join(build, "folian-cli")
window_bench = os.path.join(build, "bench", "window_bench")
bare_dialog = os.path.join(build, "bench", "bare_qt_dialog")
record_size = 4442

# The program runs as a user would, but with private directories: no real win.ini, style file,
# instance lock or clipboard is touched.
sandbox = os.path.join(work, "sandbox")
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
for name, sub in [("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                  ("XDG_RUNTIME_DIR", "runtime"), ("TMPDIR", "tmp")]:
    path = os.path.join(sandbox, sub)
    os.makedirs(path, mode=0o700, exist_ok=True)
    env[name] = path
scratch = os.path.join(sandbox, "work")
os.makedirs(scratch, exist_ok=True)


def path(name):
    return os.path.join(work, name)


def timed(command, before=None, stdout=None):
    """Wall seconds of one run of command; before runs untimed first."""
    if before:
        before()
    out = open(stdout, "wb") if stdout else subprocess.DEVNULL
    start = time.perf_counter()
    result = subprocess.run(command, cwd=scratch, env=env, stdout=out, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if stdout:
        out.close()
    if result.returncode != 0:
        raise RuntimeError("%s: exit %d: %s" % (command[0], result.returncode, result.stderr.decode(errors="replace")[-300:]))
    return seconds


def in_process(command):
    """window_bench prints one timing a line."""
    result = subprocess.run(command, cwd=scratch, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError("%s: exit %d: %s" % (" ".join(command[:2]), result.returncode, result.stderr[-300:]))
    return [float(line) for line in result.stdout.split()]


def available(program):
    return shutil.which(program) is not None or os.path.exists(program)


class Side:
    def __init__(self, name, run=None, missing=None, runs_cap=None):
        self.name, self.run, self.missing, self.runs_cap = name, run, missing, runs_cap
        self.times = []


def measure(sides):
    """Alternates the sides run by run so that both see the same machine."""
    for i in range(runs):
        for side in sides:
            if side.missing or side.run is None or (side.runs_cap and i >= side.runs_cap):
                continue
            try:
                side.times.append(side.run())
            except Exception as error:  # a peer that fails is reported, the table goes on
                side.missing = "failed: %s" % str(error).strip().splitlines()[0][:80]
    for side in sides:
        side.median = statistics.median(side.times) if side.times and not side.missing else None


rows = []


def fmt(seconds):
    return "—" if seconds is None else ("%.3f s" % seconds if seconds < 10 else "%.1f s" % seconds)


def row(job, ours, peers, goal, verdict, ratio=lambda o, p: p / o, ratio_text="%.2f× faster", unit=fmt):
    """One line per peer; the goal's verdict on the first."""
    met = verdict(ours, peers)
    first = True
    for peer in peers or [None]:
        if peer is None:
            cells = ["—", "—", "—"]
        elif peer.missing:
            cells = [peer.name, "not measured: " + peer.missing, "—"]
        elif ours.median is None:
            cells = [peer.name, unit(peer.median), "—"]
        else:
            cells = [peer.name, unit(peer.median), ratio_text % ratio(ours.median, peer.median)]
        rows.append([job if first else "", (ours.missing and "not measured: " + ours.missing or unit(ours.median)) if first else "",
                     *cells, goal if first else "", met if first else ""])
        first = False


def verdict_of(ok):
    return "—" if ok is None else ("met" if ok else "missed")


def ratio_goal(ours, peer, test):
    if ours.median is None or peer.median is None or peer.missing:
        return "—"
    return verdict_of(test(ours.median, peer.median))


# 1. NLM import of 30,000 records into a new reference file.
medline = path("medline-30000.txt")
imported = os.path.join(scratch, "import.bib")


def remove_import():
    if os.path.exists(imported):
        os.remove(imported)


biopython = ("import sys\nfrom Bio import Medline\nn = 0\nwith open(sys.argv[1], encoding='utf-8') as h:\n"
             "    for record in Medline.parse(h):\n        n += 1\nprint(n)\n")
ours = Side("folian-cli import nlm", lambda: timed([cli, "import", "nlm", medline, imported], before=remove_import))
has_bio = subprocess.run(["/usr/bin/python3", "-c", "import Bio.Medline"], capture_output=True).returncode == 0
bio = Side("Biopython Bio.Medline.parse", lambda: timed(["/usr/bin/python3", "-c", biopython, medline]),
           missing=None if has_bio else "python3-biopython is not installed")
nbib = path("bibutils_nbib")
bibutils = Side("bibutils NBIB reader (C)", lambda: timed([nbib, medline]),
                missing=None if os.path.exists(nbib) else "libbibutils-dev could not be installed", runs_cap=3)
measure([ours, bio, bibutils])
row("NLM import, 30,000 records", ours, [bio, bibutils], "≥ 15× Biopython",
    lambda o, p: ratio_goal(o, p[0], lambda a, b: b / a >= 15))

# 2. Find with abstracts over 32767 records, not case-sensitive, three terms.
bib = path("refs-32767.bib")
terms = ["nephrotoxicity", "Kowalski", "Papadopoulos"]
find_out = os.path.join(scratch, "find.out")
ours = Side("folian-cli find --abstract", lambda: timed([cli, "find", bib, " | ".join(terms), "--abstract"], stdout=find_out))
rg_cmd = ["rg", "-a", "--null-data", "-F", "-i"] + [a for t in terms for a in ("-e", t)] + [bib]
rg = Side("rg -a --null-data -F -i", lambda: timed(rg_cmd, stdout=find_out),
          missing=None if available("rg") else "ripgrep is not installed")
cat = Side("cat", lambda: timed(["cat", bib], stdout=find_out))
measure([ours, rg, cat])
row("Find with abstracts, 32767 records (3 terms)", ours, [rg, cat], "≤ 1.5× ripgrep's time",
    lambda o, p: ratio_goal(o, p[0], lambda a, b: a <= 1.5 * b), ratio=lambda o, p: o / p, ratio_text="%.2f× the time")

# 3. FolianView fill of 32767 lines, in the process, against sort of the same lines.
lines = path("list-lines-32767.txt")
fill = Side("FolianView fill (in-process)")
fill.run = None
sort = Side("sort", lambda: timed(["sort", "-o", os.path.join(scratch, "sorted.txt"), lines]))
try:
    fill.times = in_process([window_bench, "fill", bib, str(runs)])
except Exception as error:
    fill.missing = str(error)[:80]
measure([fill, sort])
row("FolianView fill, 32767 lines", fill, [sort], "≤ 0.3 s and ≤ 3× sort",
    lambda o, p: ratio_goal(o, p[0], lambda a, b: a <= 0.3 and a <= 3 * b), ratio=lambda o, p: o / p,
    ratio_text="%.2f× the time")

# 4. Formatting 10,000 references, in references a second.
bib10k = path("refs-10000.bib")
csl = path("refs-10000.json")
styles_dir = path("styles")
count = os.path.getsize(bib10k) // record_size
cite_out = os.path.join(scratch, "cite.out")


def styled(command):
    return lambda: timed(command, stdout=cite_out)


ours = Side("folian-cli cite --all", lambda: timed([cli, "cite", bib10k, "--all", "--style", "Numbered journal",
                                                     "--styles", os.path.join(styles_dir, "revirir.st1")], stdout=cite_out))
node_modules = path("npm/node_modules")
has_citeproc = os.path.exists(os.path.join(node_modules, "citeproc")) and os.path.exists(path("vancouver.csl"))
citeproc = Side("citeproc-js, Vancouver CSL", missing=None if has_citeproc else "npm citeproc or its Vancouver style is missing",
                runs_cap=3)
citeproc.run = lambda: timed(["node", os.path.join(os.path.dirname(os.path.abspath(__file__)), "peers", "citeproc_bibliography.js"), csl],
                             stdout=cite_out)
env["NODE_PATH"] = node_modules
nocite = path("nocite.md")
pandoc = Side("pandoc --citeproc, Vancouver CSL",
              lambda: timed(["pandoc", nocite, "--citeproc", "--csl", path("vancouver.csl"), "--bibliography", csl, "-t", "plain",
                             "-o", cite_out]),
              missing=None if available("pandoc") and has_citeproc else "pandoc or the Vancouver style is missing", runs_cap=3)
measure([ours, citeproc, pandoc])


def per_second(seconds):
    return "—" if seconds is None else "%.0f refs/s" % (count / seconds)


row("Formatting %d references" % count, ours, [citeproc, pandoc], "≥ 500× citeproc-js's refs/s",
    lambda o, p: ratio_goal(o, p[0], lambda a, b: b / a >= 500), unit=per_second, ratio_text="%.0f× the refs/s")

# 5. Delete Record of record 1 of 32767, in the process, against cp of the file.
delete = Side("Delete Record (in-process)")
copy = Side("cp", lambda: timed(["cp", bib, os.path.join(scratch, "copy.bib")]))
try:
    delete.times = in_process([window_bench, "delete", bib, str(runs)])
except Exception as error:
    delete.missing = str(error)[:80]
measure([delete, copy])
row("Delete record 1 of 32767", delete, [copy], "≤ 3× cp",
    lambda o, p: ratio_goal(o, p[0], lambda a, b: a <= 3 * b), ratio=lambda o, p: o / p, ratio_text="%.2f× the time")

# 5b. Duplicate groups over 32767 records, the whole process, against cat of the same file.
dups_out = os.path.join(scratch, "dups.out")
dups = Side("folian-cli dups", lambda: timed([cli, "dups", bib], stdout=dups_out))
cat = Side("cat", lambda: timed(["cat", bib], stdout=dups_out))
measure([dups, cat])
row("Duplicates, 32767 records", dups, [cat], "≤ 1 s",
    lambda o, p: verdict_of(None if o.median is None else o.median <= 1), ratio=lambda o, p: o / p,
    ratio_text="%.2f× the time")

# 5c. Find Duplicates in the window until its results are listed, every record one of a pair
# (32766 lines), in the process, against cat of the file.
window_dups = Side("Find Duplicates (in-process)")
try:
    window_dups.times = in_process([window_bench, "dups", bib, str(runs)])
except Exception as error:
    window_dups.missing = str(error)[:80]
window_cat = Side("cat", lambda: timed(["cat", bib], stdout=dups_out))
measure([window_dups, window_cat])
row("Find Duplicates window, 16383 pairs", window_dups, [window_cat], "≤ 1 s",
    lambda o, p: verdict_of(None if o.median is None else o.median <= 1), ratio=lambda o, p: o / p,
    ratio_text="%.2f× the time")

# 6. Start-up to the main window shown, the whole process each time.
start = Side("folian start-up (About answered)", lambda: timed([window_bench, "startup"]))
bare = Side("bare Qt dialog program", lambda: timed([bare_dialog]))
measure([start, bare])
row("Start-up to the main window shown", start, [bare], "≤ 1.5×",
    lambda o, p: ratio_goal(o, p[0], lambda a, b: a <= 1.5 * b), ratio=lambda o, p: o / p, ratio_text="%.2f× the time")

# 7. Peak resident memory with the 32767-record file open and FolianView shown.
memory = Side("peak RSS")
try:
    memory.times = [in_process([window_bench, "rss", bib])[0] / 1024.0 for _ in range(min(runs, 3))]
    memory.median = statistics.median(memory.times)
except Exception as error:
    memory.missing, memory.median = str(error)[:80], None
rows.append(["Peak RSS, 32767 records open, FolianView shown",
             "%.1f MiB" % memory.median if memory.median else "not measured: %s" % memory.missing, "—", "—", "—",
             "≤ 60 MB", "—" if memory.median is None else verdict_of(memory.median <= 60)])

# 8. The Writer extension's commands in a headless soffice: Refresh of 1,000 citations of 300
# references (every text written, then nothing to change), Insert into that document, and the
# Insert dialog's list over 32767 references. Peers' plug-ins are not installed: the goals are
# times of their own.
writer_rows = [("refresh", "Writer: Refresh, 1,000 citations of 300 references", 2.0),
               ("unchanged", "Writer: Refresh with nothing changed", 0.3),
               ("insert", "Writer: Insert into that document", 0.2),
               ("list", "Writer: Insert dialog's list, 32767 references", 0.1)]
oxt = os.path.join(build, "writer", "folianex-writer.oxt")
writer_missing = None
if not shutil.which("soffice"):
    writer_missing = "LibreOffice Writer is not installed"
elif subprocess.run(["/usr/bin/python3", "-c", "import uno"], capture_output=True).returncode != 0:
    writer_missing = "python3-uno is not installed"
writer_times = {}
if not writer_missing:
    result = subprocess.run(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "writer_bench.py"),
                             oxt, cli, os.path.join(build, "folian-seed"), work, str(runs)],
                            env=env, capture_output=True, text=True)
    if result.returncode != 0:
        writer_missing = "failed: %s" % (result.stderr.strip().splitlines() or ["exit %d" % result.returncode])[-1][:80]
    for line in result.stdout.splitlines():
        name, *values = line.split()
        writer_times[name] = [float(value) for value in values]
for name, job, goal in writer_rows:
    side = Side("in soffice", missing=writer_missing)
    side.times = writer_times.get(name, [])
    side.median = statistics.median(side.times) if side.times and not writer_missing else None
    if side.median is None and not side.missing:
        side.missing = "no timing"
    rows.append([job, "not measured: " + side.missing if side.missing else fmt(side.median), "—", "—", "—",
                 "≤ %g s" % goal, "—" if side.median is None else verdict_of(side.median <= goal)])

header = ["Job", "Folianex (median)", "Peer", "Peer (median)", "Ratio", "Goal", "Goal met"]
print()
print("Medians of %d runs (bibutils, citeproc-js and pandoc at most 3); one machine, one run." % runs)
print("| " + " | ".join(header) + " |")
print("|" + "|".join("---" for _ in header) + "|")
for cells in rows:
    print("| " + " | ".join(cells) + " |")
