#!/usr/bin/env bash
# Starts the real program under Xvfb as a user would: the About box comes first, and once it is
# closed the main window "FOLIANEX" is on the screen. Also: without a display the program says
# so in one line instead of aborting.
set -u
folian=$(realpath "$1")
pid=
sandbox=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,config,data,runtime,work}
chmod 700 "$sandbox/runtime"
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data XDG_RUNTIME_DIR=$sandbox/runtime
cd "$sandbox/work" || exit 1
# An empty style file: without one the start-up would first say that it creates one.
: >revirir.st1

message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$folian" 2>&1)
status=$?
if [ "$status" -ne 2 ] || ! grep -q 'xvfb-run' <<<"$message" || [ "$(wc -l <<<"$message")" -ne 1 ]; then
    echo "without a display: status $status, said: $message"
    exit 1
fi

command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "xvfb-run or xdotool missing"; exit 1; }

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    unset QT_QPA_PLATFORM
    # Windows come and go while xdotool looks at them (it then fails with BadWindow): ask again.
    find_window() {
        local found
        for _ in $(seq 200); do
            found=$(xdotool search "$@" 2>/dev/null | head -n 1)
            [ -n "$found" ] && { echo "$found"; return 0; }
            sleep 0.1
        done
    }
    "$0" & pid=$!
    about=$(find_window --name "^About Folianex$")
    [ -n "$about" ] || { echo "no About box"; exit 1; }
    if xdotool search --name "^FOLIANEX$" 2>/dev/null | grep -q .; then
        mapped=$(xdotool search --onlyvisible --name "^FOLIANEX$" 2>/dev/null)
        [ -z "$mapped" ] || { echo "the main window showed before the About box closed"; exit 1; }
    fi
    xdotool windowfocus --sync "$about" key --clearmodifiers Return
    main=$(find_window --onlyvisible --name "^FOLIANEX$")
    [ -n "$main" ] || { echo "no main window after the About box"; exit 1; }
    kill $pid
    echo "About box, then the main window"
' "$folian"
