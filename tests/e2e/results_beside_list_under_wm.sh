#!/usr/bin/env bash
# A results window is placed by its frame under a real window manager: opened beside FolianView,
# its title bar is level with FolianView's, not a title bar's height above it (the frame of a
# window just shown is not known yet, and the move would have placed its client area there).
set -u
. "$(dirname "$0")/under_xvfb.sh" "$@"
folian=$(realpath "$1")
. "$(dirname "$0")/desktop_session.sh"
cd "$sandbox/work" || exit 1
: >revirir.st1
refs=$sandbox/refs.bib
write_two_references "$refs"

start_window_manager
"$folian" "$refs" >>"$sandbox/folian.log" 2>&1 &
pid=$!
close_about || { show_state; exit 1; }
main=$(find_window "^Folianex   ") || { echo "no main window"; show_state; exit 1; }
# Keys go to the active window: each step waits until the window it types into is active.
activate "$main" && xdotool key --clearmodifiers alt+r Return
list=$(find_window "^Folianex   " "$main") || { echo "FolianView did not open"; show_state; exit 1; }
activate "$main" && xdotool key --clearmodifiers ctrl+f
find=$(find_window "^Find\.\.\.$") || { echo "Find did not open"; show_state; exit 1; }
activate "$find" && xdotool type heart
xdotool key --clearmodifiers Return
results=$(find_window "^Search: HEART") || { echo "no results window"; show_state; exit 1; }

# Both windows have the same decorations, so level frames have level client areas.
top() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: [0-9-]*,\([0-9-]*\).*/\1/p'; }
for _ in $(seq 30); do # the window manager may still be moving it
    [ "$(top "$results")" = "$(top "$list")" ] && break
    sleep 0.1
done
[ "$(top "$results")" = "$(top "$list")" ] ||
    fail "the results window's client area starts at y $(top "$results"), FolianView's at y $(top "$list")"

if [ "$failures" -ne 0 ]; then
    echo "the program said:"
    cat "$sandbox/folian.log"
    exit 1
fi
echo "the results window opened level with FolianView"
