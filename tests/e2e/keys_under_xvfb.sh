#!/usr/bin/env bash
# The main window's keys in the real program under Xvfb with a window manager, typed while the
# keyboard is in a field of the record: Ctrl+S saves the item, Ctrl+PgDown and Alt+Left step
# through the file, Ctrl+F opens Find, Ctrl+Shift+C exports. Then the same window on a screen of
# twice the density (QT_SCALE_FACTOR=2) is twice as large in the screen's pixels, so that its
# layout is the same.
set -u
. "$(dirname "$0")/under_xvfb.sh" "$@"
folian=$(realpath "$1")
. "$(dirname "$0")/desktop_session.sh"
cd "$sandbox/work" || exit 1
: >revirir.st1 # an empty style file: no style is chosen, so an export asks for one
refs=$sandbox/refs.bib
write_two_references "$refs"
authors() { # the Authors of every record, separated by "|"
    python3 -c 'import sys; d = open(sys.argv[1], "rb").read()
print("|".join(d[i:i + 351].split(b"\0")[0].decode("cp1252") for i in range(0, len(d), 4442)))' "$refs"
}

start_window_manager
start() { # environment assignments for the program
    env "$@" "$folian" "$refs" >>"$sandbox/folian.log" 2>&1 &
    pid=$!
    close_about || { show_state; exit 1; }
    main=$(find_window "^Folianex   ") || { echo "no main window"; show_state; exit 1; }
    activate "$main" || { echo "the main window did not become active"; show_state; exit 1; }
}
stop() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
}
expect_authors() { # expected, what was done
    local now
    for _ in $(seq 50); do
        now=$(authors)
        [ "$now" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$2: the file holds \"$now\", not \"$1\""
}
keys() { xdotool key --clearmodifiers "$@"; sleep 0.2; }
answer() { # window name pattern, what brought it up
    local box
    box=$(find_window "$1") || { fail "$2 showed no \"$1\""; return; }
    activate "$box" && xdotool key --clearmodifiers Escape
    sleep 0.3
    activate "$main"
}

start
keys Tab End # from the style box to the Authors field
xdotool type " Jr"
keys ctrl+s
expect_authors "Smith J Jr|Brown K" "Ctrl+S in the Authors field"
keys ctrl+Next End
xdotool type " Sr"
keys ctrl+s
expect_authors "Smith J Jr|Brown K Sr" "Ctrl+PgDown, then Ctrl+S"
keys alt+Left End
xdotool type " A"
keys ctrl+s
expect_authors "Smith J Jr A|Brown K Sr" "Alt+Left, then Ctrl+S"
keys ctrl+f
answer "^Find\.\.\.$" "Ctrl+F"
keys ctrl+shift+c
answer "^EXPORT$" "Ctrl+Shift+C without a style"
size() { xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: //p'; }
single=$(size)
stop

start QT_SCALE_FACTOR=2
double=$(size)
[ "${double%x*}" -eq $((2 * ${single%x*})) ] && [ "${double#*x}" -eq $((2 * ${single#*x})) ] ||
    fail "the main window is $single at single density and $double at double"
stop

if [ "$failures" -ne 0 ]; then
    echo "the program said:"
    cat "$sandbox/folian.log"
    exit 1
fi
echo "the keys saved, stepped, found and exported; the window is $single and $double at double density"
