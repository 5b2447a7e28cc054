#!/usr/bin/env bash
# Several programs writing one file at once, as real processes: two folian-cli imports into one
# reference file, twenty style-adds into one style file, an import while a client pokes references
# into the running window, and a writer that cannot get the file's lock. Every record any of them
# adds must land, and a writer that gives up must say so and write nothing.
# Usage: concurrent_writers.sh FOLIAN_CLI FOLIAN_SEED TEST_DATA_DIR FOLIAN FOLIAN_DDE
set -u
. "$(dirname "$0")/under_xvfb.sh" "$@"
folian=$(realpath "$4")
dde=$(realpath "$5")
. "$(dirname "$0")/cli_support.sh" "$1" "$2" "$3"
window= holder=
trap '[ -n "$window" ] && kill "$window" 2>/dev/null; [ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$sandbox"' EXIT

records() { [ -f "$1" ] && echo $(( $(stat -c %s "$1") / 4442 )) || echo 0; }
# The Authors of every record, one a line.
authors() { python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
for n in range(len(data) // 4442):
    print(data[n * 4442:n * 4442 + 351].split(b"\0")[0].decode("cp1252"))' "$1"; }

# 3000 copies of the three-record download: 9000 references, enough for the imports to overlap.
sed '1s/^\xEF\xBB\xBF//' "$data/import/pubmed-three-records.txt" >one.txt
python3 -c 'import sys; text = open("one.txt").read() + "\n"; open("big.txt", "w").write(text * 3000)'

# --- two imports at once, into a file that exists and into one that does not yet ---
"$cli" import nlm one.txt existing.bib >/dev/null || fail "import one.txt"
for target in existing.bib new.bib; do
    "$cli" import nlm big.txt "$target" >"$sandbox/a.out" 2>&1 & a=$!
    "$cli" import nlm big.txt "$target" >"$sandbox/b.out" 2>&1 & b=$!
    wait "$a" || fail "first import into $target: $(cat "$sandbox/a.out")"
    wait "$b" || fail "second import into $target: $(cat "$sandbox/b.out")"
done
[ "$(records existing.bib)" -eq 18003 ] || fail "two imports into existing.bib kept $(records existing.bib) of 18003 records"
[ "$(records new.bib)" -eq 18000 ] || fail "two imports into new.bib kept $(records new.bib) of 18000 records"
[ "$(authors new.bib | sort | uniq -c | awk '{print $1}' | sort -u)" = 6000 ] ||
    fail "new.bib does not hold each author 6000 times"

# --- twenty style-adds at once, into a missing style file and into the starter one ---
"$seed" . >/dev/null || fail "folian-seed"
for file in fresh.st1 revirir.st1; do
    pids=()
    for n in $(seq 20); do
        "$cli" style-add "Style $n" --styles "$file" >"$sandbox/add$n.out" 2>&1 & pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || fail "a style-add into $file failed"; done
    run styles "$file"
    [ "$(grep -c $'\tStyle ' "$sandbox/out")" -eq 20 ] && [ "$(cut -f2 "$sandbox/out" | sort -u | grep -c '^Style ')" -eq 20 ] ||
        fail "twenty style-adds into $file left: $out"
    # Each reported the number its style got.
    for n in $(seq 20); do
        grep -qx "$(cat "$sandbox/add$n.out")" "$sandbox/out" || fail "style-add $n said '$(cat "$sandbox/add$n.out")'"
    done
done
[ "$("$cli" styles fresh.st1 | wc -l)" -eq 20 ] || fail "fresh.st1 holds $("$cli" styles fresh.st1 | wc -l) styles"
[ "$("$cli" styles revirir.st1 | wc -l)" -eq 24 ] || fail "revirir.st1 holds $("$cli" styles revirir.st1 | wc -l) styles"

# --- a writer that cannot get the lock gives up, says so and writes nothing ---
cp existing.bib locked.bib
rm -f lock.held
flock locked.bib sh -c ': > lock.held; exec sleep 30' & holder=$!
for _ in $(seq 100); do [ -e lock.held ] && break; sleep 0.05; done
[ -e lock.held ] || fail "flock did not take the lock of locked.bib"
started=$(date +%s)
run import nlm one.txt locked.bib
waited=$(($(date +%s) - started))
[ "$status" -eq 1 ] || fail "import into a locked file: status $status"
[ "$err" = "folian-cli: Write failed on locked.bib: another program kept the file locked for 5 s, so nothing was written" ] ||
    fail "import into a locked file: '$err'"
[ "$waited" -ge 4 ] && [ "$waited" -le 15 ] || fail "the import waited $waited s for the lock"
cmp -s locked.bib existing.bib || fail "the import that gave up changed the file"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
holder=

# --- an import while a client pokes references into the running window ---
mkdir window
"$seed" window >/dev/null || fail "folian-seed window"
"$cli" import nlm one.txt window/shared.bib >/dev/null || fail "import into shared.bib"
(cd window && exec "$folian" shared.bib) >"$sandbox/window.log" 2>&1 & window=$!
close_about || fail "the About box did not close"
wait_for_server
# Imports of 9000 references one after another, and pokes for as long as they run (at least 3).
(for _ in 1 2 3; do "$cli" import nlm big.txt window/shared.bib || exit 1; done) >"$sandbox/import.out" 2>&1 & importer=$!
poked=0 answered=0
while [ "$poked" -lt 3 ] || kill -0 "$importer" 2>/dev/null; do
    poked=$((poked + 1))
    "$dde" poke --timeout 8000 "\$a.Poked $poked/t.Poked while importing/y.2024/" >/dev/null 2>&1 &&
        answered=$((answered + 1))
done
wait "$importer" || fail "the imports beside the window: $(cat "$sandbox/import.out")"
[ "$answered" -eq "$poked" ] || fail "only $answered of $poked pokes were answered: $(cat "$sandbox/window.log")"
[ "$(records window/shared.bib)" -eq $((3 + 27000 + poked)) ] ||
    fail "shared.bib holds $(records window/shared.bib) records, not $((3 + 27000 + poked))"
[ "$(authors window/shared.bib | grep -c '^Poked ')" -eq "$poked" ] ||
    fail "$(authors window/shared.bib | grep -c '^Poked ') of $poked poked references are in shared.bib"

[ "$failures" -eq 0 ] && echo "concurrent writers: all checks passed"
exit "$failures"
