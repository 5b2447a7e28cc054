# Sourced after under_xvfb.sh by the end-to-end tests that drive the real window: a private home
# and XDG folders in a sandbox (removed at the end with the program and the window manager), the
# failure count, and a window finder that asks again while windows come and go.
# Sets: sandbox, pid, wm, failures. The test cds into "$sandbox/work" itself.
for tool in xdotool openbox python3; do
    command -v "$tool" >/dev/null || { echo "$tool missing"; exit 1; }
done
pid= wm=
sandbox=$(mktemp -d)
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$wm" ] && kill "$wm" 2>/dev/null; chmod -R u+w "$sandbox" 2>/dev/null; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,config,data,runtime,work}
chmod 700 "$sandbox/runtime"
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data XDG_RUNTIME_DIR=$sandbox/runtime
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start_window_manager() {
    openbox >/dev/null 2>&1 &
    wm=$!
    # A window mapped while the window manager starts may stay unmapped: wait until it answers.
    for _ in $(seq 100); do xdotool get_num_desktops >/dev/null 2>&1 && break; sleep 0.1; done
}

# Windows come and go while xdotool looks at them (it then fails with BadWindow): ask again.
find_window() { # name pattern [id to skip]
    local found
    for _ in $(seq 300); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${2:-none}" | head -n 1)
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    return 1
}

# Activates the window and waits until it is the active one, so that the keys typed next reach it;
# focuses it directly when the window manager cannot activate it.
activate() { # window
    for _ in $(seq 50); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
        xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null
        sleep 0.1
    done
    return 1
}

# What a failed step saw: the shown windows' names and what the program printed.
show_state() {
    echo "windows shown:"
    for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        echo "  $(xdotool getwindowname "$window" 2>/dev/null)"
    done
    echo "the program said:"
    cat "$sandbox/folian.log" 2>/dev/null
}

# Closes the About box that a starting program shows first. On a busy machine the box can be
# mapped before it takes the focus, or before the window manager manages it (activating it then
# fails), and a Return then goes nowhere: focus it as well as it can be and press Return again while
# the box stays. Fails when no box shows or it never closes.
close_about() {
    local about
    about=$(find_window "^About Folianex$") || { echo "no About box"; return 1; }
    about_shown() { xdotool search --onlyvisible --name "^About Folianex$" 2>/dev/null | grep -qx "$about"; }
    for _ in $(seq 10); do
        about_shown || return 0
        activate "$about" || true # without a window manager's answer the focus alone has to do
        about_shown || return 0 # a Return now would reach the main window
        xdotool key --clearmodifiers Return
        for _ in $(seq 30); do
            about_shown || return 0
            sleep 0.1
        done
    done
    echo "the About box stayed open"
    return 1
}

# A reference file of two records: Smith J, "Heart failure" (a hit for Find's "heart") and
# Brown K, "Kidneys".
write_two_references() { # path
    python3 - "$1" <<'PYTHON'
import sys
sizes = [351, 512, 256, 5, 41, 5, 5, 11, 81, 61, 41, 2873, 200]
def record(authors, title):
    texts = [authors, title] + [""] * 11
    return b"".join(t.encode("cp1252").ljust(n, b"\0") for t, n in zip(texts, sizes))
open(sys.argv[1], "wb").write(record("Smith J", "Heart failure") + record("Brown K", "Kidneys"))
PYTHON
}
