#!/usr/bin/env bash
# A style file that cannot be opened or made at start-up, tried on the real program under Xvfb:
# the program says which operation failed on which file and why, in a message box and on standard
# error, and ends with status 1, never with an abort and never saying "Not Found" of a file that
# is there. A read-only style file is no error at all. The cases that rest on file modes cannot
# be tried as root, whom modes do not stop: they are skipped then, and the output says so.
set -u
. "$(dirname "$0")/under_xvfb.sh" "$@"
folian=$(realpath "$1")
command -v xdotool >/dev/null || { echo "xdotool missing"; exit 1; }
pid=
sandbox=$(mktemp -d)
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; chmod -R u+w "$sandbox" 2>/dev/null; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,config,data,runtime}
chmod 700 "$sandbox/runtime"
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data XDG_RUNTIME_DIR=$sandbox/runtime
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Windows come and go while xdotool looks at them (it then fails with BadWindow): ask again.
find_window() {
    local found
    for _ in $(seq 200); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    return 1
}
# Presses Return in the window named so (a message box's OK).
answer() {
    local window
    window=$(find_window "$1") || return 1
    press_return_until_gone "$window"
}
ended() { # waits for the program; sets status
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        status="still running"
    else
        wait "$pid"
        status=$?
        pid=
    fi
}

# Starts the program in the folder, closes the About box, answers the boxes named (in order),
# and expects the fatal report: status 1 and the line on standard error.
expect_report() { # case folder report box...
    local what=$1 folder=$2 report=$3
    shift 3
    local log=$sandbox/$what.log
    (cd "$folder" && exec "$folian") >"$log" 2>&1 &
    pid=$!
    answer "^About Folianex$" || { fail "$what: no About box"; return; }
    local box
    for box in "$@"; do
        answer "^$box$" || fail "$what: no \"$box\" box"
    done
    # The report's box carries the product's name; "Wait a sec" says the file is not found.
    if [ "$#" -eq 0 ] && find_window "^(Wait a sec|Folianex)$" >/dev/null &&
        xdotool search --onlyvisible --name "^Wait a sec$" >/dev/null 2>&1; then
        fail "$what: said the style file is not found, though it is there"
        answer "^Wait a sec$"
    fi
    answer "^Folianex$" || fail "$what: no message box with the report"
    ended
    [ "$status" = 1 ] || fail "$what: status $status"
    grep -qxF "folian: $report" "$log" || fail "$what: the report was not \"$report\": $(cat "$log")"
}

# A style file that is a folder: there, and not a file to open. Fails for root too.
mkdir -p "$sandbox/folder-style/revirir.st1"
expect_report "style file is a folder" "$sandbox/folder-style" "Open failed on revirir.st1: Is a directory"

if [ "$(id -u)" -eq 0 ]; then
    echo "skipped: a working folder the user cannot write and a read-only style file (running as root, where file modes do not stop writes)"
else
    # No style file, and a folder that refuses a new one: "not found" is true, making it fails.
    mkdir -p "$sandbox/locked"
    chmod 555 "$sandbox/locked"
    expect_report "folder cannot be written" "$sandbox/locked" "Create failed on revirir.st1: Permission denied" \
        "Wait a sec"

    # A read-only style file gives its styles: the program starts as usual.
    mkdir -p "$sandbox/readonly"
    : >"$sandbox/readonly/revirir.st1"
    chmod 444 "$sandbox/readonly/revirir.st1"
    (cd "$sandbox/readonly" && exec "$folian") >"$sandbox/readonly.log" 2>&1 &
    pid=$!
    answer "^About Folianex$" || fail "read-only style file: no About box"
    find_window "^FOLIANEX$" >/dev/null || fail "read-only style file: no main window: $(cat "$sandbox/readonly.log")"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
fi

[ "$failures" -eq 0 ] || exit 1
echo "start-up file errors are reported, with status 1"
