#!/usr/bin/env bash
# The DDE server across real processes: the real program serves, folian-dde and a bare socket
# client talk to it from outside, under Xvfb with the X clipboard between them. The About box of
# each instance is closed as a user would, so that the style file is loaded and a style chosen.
set -u
. "$(dirname "$0")/under_xvfb.sh" "$@"
folian=$(realpath "$1")
dde=$(realpath "$2")
seed=$(realpath "$3")
first= second= holder=
sandbox=$(mktemp -d)
fake_server=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; [ -n "$first" ] && kill "$first" 2>/dev/null; [ -n "$second" ] && kill "$second" 2>/dev/null; [ -n "$fake_server" ] && kill "$fake_server" 2>/dev/null; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,config,data,runtime,work1,work2}
chmod 700 "$sandbox/runtime"
# Both instances start with the starter styles, "DEFAULT" chosen, as a new user's run does.
"$seed" "$sandbox/work1" >/dev/null && "$seed" "$sandbox/work2" >/dev/null || { echo "cannot seed the style files"; exit 1; }
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data XDG_RUNTIME_DIR=$sandbox/runtime
socket=$sandbox/runtime/folianex/dde.socket
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Authors and Title of record N of a reference file (4442-byte records, Title at 351).
field() { python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
n, offset, size = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
print(data[n * 4442 + offset:n * 4442 + offset + size].split(b"\0")[0].decode("cp1252"))' "$@"; }
records() { [ -f "$1" ] && echo $(( $(stat -c %s "$1") / 4442 )) || echo 0; }

(cd "$sandbox/work1" && exec "$folian") >"$sandbox/first.log" 2>&1 & first=$!
close_about || exit 1
wait_for_server || { echo "the first instance does not listen"; cat "$sandbox/first.log"; exit 1; }
(cd "$sandbox/work2" && exec "$folian") >"$sandbox/second.log" 2>&1 & second=$!
close_about || exit 1

# With no file open, the first poke creates tempfile.bib in the server's working directory.
out=$("$dde" poke --timeout 8000 '$a.Smith J/t.A title/y.1990/' 2>&1); status=$?
[ "$status" -eq 0 ] || fail "poke: status $status: $out"
grep -q "A title" <<<"$out" || fail "no citation came back: $out"
tempfile=$sandbox/work1/tempfile.bib
[ "$(records "$tempfile")" = 1 ] || fail "tempfile.bib holds $(records "$tempfile") records after one poke"
[ "$(field "$tempfile" 0 0 351)" = "Smith J" ] || fail "authors: $(field "$tempfile" 0 0 351)"
[ "$(field "$tempfile" 0 351 512)" = "A title" ] || fail "title: $(field "$tempfile" 0 351 512)"
[ ! -e "$sandbox/work2/tempfile.bib" ] || fail "the second instance stored a reference"
# The same citation as a word processor pastes it: an RTF document from the server's clipboard.
rtf=$("$dde" poke --rtf --timeout 8000 '$a.Brown C/t.Braces {kept}/y.2021/' 2>&1)
[[ "$rtf" == "{\\rtf1"*"}" ]] && grep -q 'Braces \\{kept\\}' <<<"$rtf" || fail "RTF citation: $rtf"

# "$" in the fourth place: acknowledged (not status 4), nothing stored.
"$dde" poke --timeout 500 '   $a.Nobody/' >/dev/null 2>&1; status=$?
[ "$status" -ne 4 ] && [ "$status" -ne 3 ] || fail "marker in fourth place: status $status"
[ "$(records "$tempfile")" = 2 ] || fail "a text without the marker was stored"

# 700 characters are cut at 600: the title's "/" is the 601st character, so the title is dropped;
# a poked reference is a new one, so it takes no title from the record before.
long='$a.Long/t.'$(printf 'x%.0s' $(seq 590))'/'$(printf 'y%.0s' $(seq 99))
"$dde" poke --timeout 500 "$long" >/dev/null 2>&1
[ "$(records "$tempfile")" = 3 ] || fail "the long text was not stored"
[ "$(field "$tempfile" 2 0 351)" = "Long" ] && [ -z "$(field "$tempfile" 2 351 512)" ] ||
    fail "long text: authors '$(field "$tempfile" 2 0 351)', title '$(field "$tempfile" 2 351 20)'"

# A poke without an issue keeps none from the poke before (Issue: 5 bytes at 1170).
"$dde" poke --timeout 8000 '$a.Issued I/t.With/j.J Physiol/y.1990/v.45/i.3/p.1-2/' >/dev/null 2>&1 &&
    "$dde" poke --timeout 8000 '$a.Plain P/t.Without/y.1991/' >/dev/null 2>&1 || fail "the two pokes were not cited"
[ "$(field "$tempfile" 3 1170 5)" = "3" ] && [ -z "$(field "$tempfile" 4 1170 5)" ] ||
    fail "issues '$(field "$tempfile" 3 1170 5)' and '$(field "$tempfile" 4 1170 5)'"

# A text that sets no field stores nothing and says why: a value never ended, or ended only past
# the 600 characters read.
for text in '$a.Never ended' '$a.'"$(printf 'x%.0s' $(seq 10000))"'/'; do
    out=$("$dde" poke --timeout 2000 "$text" 2>&1); status=$?
    [ "$status" -eq 4 ] && grep -q "sets no field" <<<"$out" || fail "no field (${#text} characters): status $status: $out"
done
[ "$(records "$tempfile")" = 5 ] || fail "a text without a field was stored: $(records "$tempfile") records"

# A write that fails ends no program: with the file locked by another program for longer than the
# wait, the client hears the real cause, and the next poke is stored once the lock is gone.
flock "$tempfile" sleep 7 & holder=$!
sleep 0.3
out=$("$dde" poke --timeout 9000 '$a.Locked L/' 2>&1); status=$?
[ "$status" -eq 4 ] && grep -q "could not write the reference.*kept the file locked for 5 s" <<<"$out" ||
    fail "locked file: status $status: $out"
wait "$holder"
kill -0 "$first" 2>/dev/null || fail "the first instance ended on a write that failed"
"$dde" poke --timeout 8000 '$a.Unlocked U/t.After the lock/' >/dev/null 2>&1 || fail "no poke was taken after the lock"
[ "$(records "$tempfile")" = 6 ] && [ "$(field "$tempfile" 5 0 351)" = "Unlocked U" ] ||
    fail "after the lock: $(records "$tempfile") records, the last by '$(field "$tempfile" 5 0 351)'"

# The bare protocol: after a terminate, and on a fresh connection that never initiated, a poke
# gets no acknowledgement and stores nothing.
python3 - "$socket" <<'PY' || fail "bare protocol"
import os, socket, sys
# Through the folder, since a long TMPDIR makes the whole path longer than a socket address holds.
os.chdir(os.path.dirname(sys.argv[1]))
def connect():
    s = socket.socket(socket.AF_UNIX); s.connect(os.path.basename(sys.argv[1])); s.settimeout(1.0)
    return s, s.makefile("rb")
def line(f):
    try: return f.readline().decode().rstrip("\n")
    except socket.timeout: return None
s, f = connect()
s.sendall(b"INITIATE 7 Folian Other\n")
assert line(f) == "ENDINITIATE 7", "a wrong topic was answered"
s.sendall(b"INITIATE 7 FOLIAN folianex\n")
ack = line(f).split(" ")
assert ack[0] == "ACK" and ack[1] == "7" and line(f) == "ENDINITIATE 7", ack
server = ack[2]
s.sendall(f"TERMINATE {server} 7\n".encode())
assert line(f) == f"TERMINATE 7 {server}"
s.sendall(f"POKE {server} 7 Reference -\n".encode())
assert line(f) is None, "a poke after terminate was acknowledged"
s2, f2 = connect()
s2.sendall(f"POKE {server} 9 Reference -\n".encode())
assert line(f2) is None, "a poke before initiate was acknowledged"
PY
[ "$(records "$tempfile")" = 6 ] || fail "an ignored poke stored a reference"

# Only the first instance serves: once it is gone, the second one answers nothing.
kill "$first"; wait "$first" 2>/dev/null; first=
out=$("$dde" poke --timeout 500 '$a.Late/' 2>&1); status=$?
[ "$status" -eq 3 ] || fail "with only the second instance running: status $status: $out"
grep -q "no Folianex is running" <<<"$out" || fail "no clear message: $out"

# folian-dde against servers that answer late or not at all: it gives up within its --timeout in
# all, and says what the server said. The fake server listens in a runtime folder of its own.
fake=$sandbox/fake
mkdir -p "$fake" && chmod 700 "$fake"
serve() { # mode: silent (never answers), noack (answers the initiate only) or a poke status
    python3 - "$fake/folianex/dde.socket" "$1" <<'PY' &
import os, socket, sys
path, mode = sys.argv[1], sys.argv[2]
os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
os.chdir(os.path.dirname(path))
listener = socket.socket(socket.AF_UNIX)
listener.bind(os.path.basename(path) + ".new")
os.rename(os.path.basename(path) + ".new", os.path.basename(path))
listener.listen(16)
while True:
    connection, _ = listener.accept()
    for raw in connection.makefile("rb"):
        words = raw.decode().split()
        if mode == "silent" or not words:
            continue
        if words[0] == "INITIATE":
            connection.sendall(f"ACK {words[1]} 5 {words[2]} {words[3]}\nENDINITIATE {words[1]}\n".encode())
        elif words[0] == "POKE" and mode != "noack":
            connection.sendall(f"ACK {words[2]} {words[1]} {mode} {words[3]}\n".encode())
        elif words[0] == "TERMINATE":
            connection.sendall(f"TERMINATE {words[2]} {words[1]}\n".encode())
    connection.close()
PY
    fake_server=$!
    for _ in $(seq 100); do [ -S "$fake/folianex/dde.socket" ] && return 0; sleep 0.05; done
    echo "the fake server does not listen"; return 1
}
stop_serving() { kill "$fake_server" 2>/dev/null; wait "$fake_server" 2>/dev/null; rm -f "$fake/folianex/dde.socket"; }
milliseconds() { echo $(( $(date +%s%N) / 1000000 )); }
for case in "silent:3:did not answer the initiate within 600 ms" \
            "noack:4:did not acknowledge the poke within 600 ms" \
            "0001:4:sets no field" "0002:4:is full" "0003:4:could not write the reference" \
            "0004:4:is read-only" "0005:4:tempfile.bib is a file it holds open" \
            "4000:4:showing a fatal error"; do
    IFS=: read -r mode expected said <<<"$case"
    serve "$mode" || { fail "fake server ($mode)"; continue; }
    started=$(milliseconds)
    out=$(XDG_RUNTIME_DIR=$fake "$dde" poke --timeout 600 '$a.Smith/' 2>&1); status=$?
    took=$(( $(milliseconds) - started ))
    stop_serving
    [ "$status" -eq "$expected" ] || fail "$mode: status $status, not $expected: $out"
    grep -q "$said" <<<"$out" || fail "$mode: $out"
    # The process's own start and end are not waiting; 350 ms is ample for them.
    [ "$took" -lt 950 ] || fail "$mode: folian-dde took $took ms with --timeout 600"
done

[ "$failures" -eq 0 ] && echo "DDE across processes: all cases pass"
[ "$failures" -eq 0 ]
