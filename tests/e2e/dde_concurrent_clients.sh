#!/usr/bin/env bash
# Eight folian-dde clients poking at once into one running folian whose file has room for fewer
# references than they send. Each client's reference is its own: a client that exits 0 has its
# reference stored exactly once and printed its own citation; a client that was refused stored
# nothing and names the cause (the file is full). No client waits out its timeout.
# Usage: dde_concurrent_clients.sh FOLIAN FOLIAN_DDE FOLIAN_SEED
set -u
. "$(dirname "$0")/under_xvfb.sh" "$@"
folian=$(realpath "$1")
dde=$(realpath "$2")
seed=$(realpath "$3")
window=
sandbox=$(mktemp -d)
trap '[ -n "$window" ] && kill "$window" 2>/dev/null; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,config,data,runtime,cwd,out}
chmod 700 "$sandbox/runtime"
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data XDG_RUNTIME_DIR=$sandbox/runtime
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

clients=8 rounds=12 room=60
initial=$((32767 - room))
"$seed" "$sandbox/cwd" >/dev/null || { echo "cannot seed the style file"; exit 1; }
# Empty records are records all the same: a sparse file of them is near-full at once.
truncate -s $((initial * 4442)) "$sandbox/cwd/near-full.bib"

(cd "$sandbox/cwd" && exec "$folian" near-full.bib) >"$sandbox/window.log" 2>&1 & window=$!
close_about || exit 1
wait_for_server
[ -S "$XDG_RUNTIME_DIR/folianex/dde.socket" ] || { echo "folian does not listen"; cat "$sandbox/window.log"; exit 1; }

# Client c's poke k has a title of its own, no one of which is part of another.
for c in $(seq "$clients"); do
    (for k in $(seq "$rounds"); do
        title="Own-c${c}-k${k}-end"
        "$dde" poke --timeout 8000 "\$a.Client $c/t.$title/y.2024/" >"$sandbox/out/$title.out" 2>"$sandbox/out/$title.err"
        echo $? >"$sandbox/out/$title.status"
    done) &
done
wait $(jobs -p | grep -vx "$window")

# The titles stored past the file's first records, one a line.
python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
for n in range(int(sys.argv[2]), len(data) // 4442):
    print(data[n * 4442 + 351:n * 4442 + 863].split(b"\0")[0].decode("cp1252"))' "$sandbox/cwd/near-full.bib" "$initial" >"$sandbox/stored"

taken=0 refused=0
for c in $(seq "$clients"); do
    for k in $(seq "$rounds"); do
        title="Own-c${c}-k${k}-end"
        status=$(cat "$sandbox/out/$title.status")
        copies=$(grep -cx "$title" "$sandbox/stored")
        if [ "$status" -eq 0 ]; then
            taken=$((taken + 1))
            [ "$copies" -eq 1 ] || fail "$title exited 0 but is stored $copies times"
            grep -qF "$title" "$sandbox/out/$title.out" || fail "$title printed another citation: $(cat "$sandbox/out/$title.out")"
        else
            refused=$((refused + 1))
            [ "$copies" -eq 0 ] || fail "$title was refused (status $status) but is stored $copies times"
            [ "$status" -eq 4 ] && grep -q "is full" "$sandbox/out/$title.err" ||
                fail "$title: status $status: $(cat "$sandbox/out/$title.err")"
        fi
    done
done
[ "$taken" -eq "$room" ] || fail "$taken references taken, with room for $room"
[ "$((taken + refused))" -eq $((clients * rounds)) ] || fail "$((taken + refused)) of $((clients * rounds)) pokes answered"
[ "$(wc -l <"$sandbox/stored")" -eq "$room" ] || fail "$(wc -l <"$sandbox/stored") references stored past the first $initial"
kill -0 "$window" 2>/dev/null || fail "folian ended: $(cat "$sandbox/window.log")"

[ "$failures" -eq 0 ] && echo "concurrent DDE clients: $taken taken, $refused refused as the file is full"
[ "$failures" -eq 0 ]
