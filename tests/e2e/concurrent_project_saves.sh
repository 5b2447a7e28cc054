#!/usr/bin/env bash
# Two programs saving projects at the same moment in one working directory, as two windows of one
# user's `folian --home` do: each Save Project must write its own project's references and only
# those, both must finish, and neither may touch the user's own temp.pro or save.tmp there or leave
# a file behind.
# Usage: concurrent_project_saves.sh PROJECT_SAVE_CHILD
set -u
child=$(realpath "$1")
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/folian-e2e-XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$sandbox/work
mkdir "$work"

# Two projects of 5000 references each, Authors "A 1" ... and "B 1" ...: enough for the copies to
# overlap.
python3 - "$work" <<'PYTHON'
import sys
for name in "AB":
    with open(f"{sys.argv[1]}/{name}.pro", "wb") as project:
        for n in range(1, 5001):
            project.write(f"{name} {n}".encode().ljust(4442, b"\0"))
PYTHON
# The user's own files of those names, which are no business of the program.
echo "the user's own temp.pro" >"$work/temp.pro"
echo "the user's own save.tmp" >"$work/save.tmp"
cp "$work/temp.pro" "$sandbox/temp.pro.kept"
cp "$work/save.tmp" "$sandbox/save.tmp.kept"

for round in 1 2 3 4 5; do
    rm -f "$sandbox"/ready-* "$sandbox/go"
    pids=()
    for name in A B; do
        FOLIAN_WORK_DIR=$work FOLIAN_PROJECT=$work/$name.pro FOLIAN_TARGET=$work/$name-$round.pro \
            FOLIAN_READY=$sandbox/ready-$name FOLIAN_GO=$sandbox/go \
            "$child" --gtest_brief=1 >"$sandbox/$name.out" 2>&1 &
        pids+=($!)
    done
    for _ in $(seq 600); do
        [ -e "$sandbox/ready-A" ] && [ -e "$sandbox/ready-B" ] && break
        sleep 0.1
    done
    touch "$sandbox/go"
    for name in A B; do
        wait "${pids[0]}" || fail "round $round: the save of $name.pro failed: $(grep -v propagateSizeHints "$sandbox/$name.out")"
        pids=("${pids[@]:1}")
    done
    for name in A B; do
        saved=$work/$name-$round.pro
        if [ ! -f "$saved" ]; then
            fail "round $round: $name-$round.pro was not written"
        elif ! cmp -s "$work/$name.pro" "$saved"; then
            other=$(python3 -c 'import sys
data = open(sys.argv[1], "rb").read()
print(sum(1 for i in range(0, len(data), 4442) if not data[i:i + 2] == sys.argv[2].encode() + b" "))' "$saved" "$name")
            fail "round $round: $name-$round.pro holds $(($(stat -c %s "$saved") / 4442)) references, $other of them not $name's"
        fi
    done
    cmp -s "$work/temp.pro" "$sandbox/temp.pro.kept" || fail "round $round: the user's temp.pro was changed or removed"
    cmp -s "$work/save.tmp" "$sandbox/save.tmp.kept" || fail "round $round: the user's save.tmp was changed or removed"
done
left=$(cd "$work" && ls -A | grep -vxE '[AB](-[1-5])?\.pro|temp\.pro|save\.tmp|revirir\.st1')
[ -z "$left" ] || fail "left in the working directory: $left"

[ "$failures" -eq 0 ] && echo "concurrent project saves: all checks passed"
exit "$failures"
