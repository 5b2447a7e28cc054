#!/usr/bin/env bash
# Quits and closes through the menus of the real program under Xvfb with a window manager, with
# the keyboard and the mouse as a user does: Close FolianView in the FolianView window and in a
# search-results window, Close Project in the project window and in the main menu, and File >
# Exit, without a question about an untouched new item and with one (asked once, Cancel keeping the
# program) about a typed one. The
# program must stay up after each close and end with status 0 after Exit. FOLIAN_E2E_WRAPPER (for example "valgrind
# --error-exitcode=99") runs the program under a checker.
set -u
. "$(dirname "$0")/under_xvfb.sh" "$@"
folian=$(realpath "$1")
. "$(dirname "$0")/desktop_session.sh"
cd "$sandbox/work" || exit 1
: >revirir.st1 # an empty style file: without one the start-up first says that it creates one
# Two references, one with "heart" in its title for Find.
write_two_references "$sandbox/refs.bib"

start_window_manager

gone() { # window id
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    return 1
}
# The program's pop-up menus are its windows named after it.
popup_open() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --pid "$pid" --name '^folian$' >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
running() { [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; }
# Opens the menu with the keys (alt+letter) or a click on the window's first menu title, then
# picks an item with the given keys.
menu_keys() { # window alt-key keys...
    local window=$1 key=$2
    shift 2
    activate "$window"
    xdotool key --clearmodifiers "alt+$key"
    popup_open || { fail "no menu opened with alt+$key"; return 1; }
    xdotool key --clearmodifiers "$@"
}
menu_click() { # window keys...
    local window=$1
    shift
    activate "$window"
    xdotool mousemove --window "$window" 20 10 click 1
    popup_open || { fail "no menu opened with a click on the menu bar"; return 1; }
    xdotool key --clearmodifiers "$@"
}
start() { # arguments...
    ${FOLIAN_E2E_WRAPPER:-} "$folian" "$@" >>"$sandbox/folian.log" 2>&1 &
    pid=$!
    close_about || { show_state; exit 1; }
}
# Waits for the program to end and sets status to its exit status.
status=
wait_for_end() {
    [ -n "$pid" ] || { status="ended before"; return; }
    for _ in $(seq 300); do running || break; sleep 0.1; done
    if running; then
        status="still running"
        return
    fi
    wait "$pid"
    status=$?
    pid=
}
ended_early() { # what
    running && return 1
    wait_for_end
    fail "$1 ended the program: status $status"
}

# Exit with the untouched new item of a fresh start ends the program without a question.
start
main=$(find_window "^FOLIANEX$") || { echo "no main window"; show_state; exit 1; }
menu_keys "$main" f Up Return # Exit is the last item of File
wait_for_end
[ "$status" = 0 ] || fail "File > Exit of a fresh start: status $status"

# A new item typed in after Edit > New Item, which puts the keyboard in Authors: Exit asks once,
# Cancel keeps the program, and No ends it.
start
main=$(find_window "^FOLIANEX$") || { echo "no main window"; show_state; exit 1; }
menu_keys "$main" e Return # New Item, the first item of Edit
xdotool type --delay 20 "Smith J"
for key in Escape alt+n; do
    menu_keys "$main" f Up Return
    ask=$(find_window "^File has Changed$") || fail "Exit did not ask about the typed item"
    [ -n "$ask" ] && activate "$ask" && xdotool key --clearmodifiers "$key"
    gone "$ask" || fail "the question stayed"
    if [ "$key" = Escape ]; then
        ! ended_early "Cancel of Exit's question"
    fi
done
wait_for_end
[ "$status" = 0 ] || fail "File > Exit with a typed item: status $status"

# Every close command of a window with a file open, then Exit.
start "$sandbox/refs.bib"
main=$(find_window "^Folianex   ") || { echo "no main window with the file"; show_state; exit 1; }

# Each step stops the run when it fails: the steps after it would only fail too.
close_folianview() {
    menu_keys "$main" r Return || return 1 # References > FolianView
    local view
    view=$(find_window "^Folianex   " "$main") || { fail "no FolianView window"; return 1; }
    menu_click "$view" Up Return || return 1 # Close FolianView, the last item
    gone "$view" || { fail "Close FolianView left the window open"; return 1; }
    ! ended_early "Close FolianView"
}
close_results() {
    menu_keys "$main" e Up Up Up Up Return || return 1 # Edit > Find..., above Go To and the two steps
    local find results
    find=$(find_window "^Find\.\.\.$") || { fail "no Find dialog"; return 1; }
    activate "$find" && xdotool type heart
    xdotool key --clearmodifiers Return
    results=$(find_window "^Search: HEART  Items: 1$") || { fail "no search-results window"; return 1; }
    menu_click "$results" Up Return || return 1 # Close FolianView
    gone "$results" || { fail "Close FolianView left the results window open"; return 1; }
    ! ended_early "Close FolianView of the results"
}
open_project() { # the file dialog's caption, the keys that pick New Project or Open Project
    local caption=$1 dialog
    shift
    menu_keys "$main" p "$@" || return 1
    dialog=$(find_window "^$caption$") || { fail "no file dialog \"$caption\" for the project"; return 1; }
    activate "$dialog" && xdotool type "$sandbox/paper.pro"
    xdotool key --clearmodifiers Return
    project=$(find_window "^Project : ") || { fail "no project window"; return 1; }
}
close_project_window() {
    open_project "Save File" Return || return 1 # New Project, the first item
    menu_click "$project" Up Return || return 1 # Close Project, the last item of its menu
    gone "$project" || { fail "Close Project left the project window open"; return 1; }
    ! ended_early "Close Project of the project window"
}
close_project_from_main() {
    open_project "Open File" Down Return || return 1
    menu_keys "$main" p Down Down Down Return || return 1 # Project > Close Project
    gone "$project" || { fail "Close Project of the main menu left the project window open"; return 1; }
    ! ended_early "Close Project of the main menu"
}
if close_folianview && close_results && close_project_window && close_project_from_main; then
    # A shown record asks nothing: Exit ends the program at once.
    menu_click "$main" Up Return # File > Exit
    wait_for_end
    [ "$status" = 0 ] || fail "File > Exit: status $status"
fi

if [ "$failures" -ne 0 ]; then
    echo "the program said:"
    cat "$sandbox/folian.log"
    exit 1
fi
echo "FolianView, results and project windows closed through their menus; Exit ended with status 0"
