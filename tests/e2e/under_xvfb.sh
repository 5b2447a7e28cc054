# Sourced first by the end-to-end tests that need a display: runs the test again under its own Xvfb
# server, and drops the offscreen platform that CTest sets for the window tests.
# Usage: . under_xvfb.sh "$@"
if [ -z "${FOLIAN_E2E_UNDER_XVFB:-}" ]; then
    export FOLIAN_E2E_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM

window_shown() { xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"; }

# Presses Return in the window (a message box's OK) until it is gone: on a busy machine a window can
# be shown before it can take the focus, and a key pressed then goes nowhere. Fails when the window
# stays for ten tries.
press_return_until_gone() { # window
    local try wait
    for try in $(seq 10); do
        window_shown "$1" || return 0
        xdotool windowfocus --sync "$1" 2>/dev/null
        xdotool key --clearmodifiers Return
        for wait in $(seq 30); do
            window_shown "$1" || return 0
            sleep 0.1
        done
    done
    return 1
}

# Closes the About box that a starting instance shows first; says why and fails when none shows or
# it stays open.
close_about() {
    local about=
    # Windows come and go while xdotool looks at them (it then fails with BadWindow): ask again.
    for _ in $(seq 200); do
        about=$(xdotool search --onlyvisible --name "^About Folianex$" 2>/dev/null | head -n 1)
        [ -n "$about" ] && break
        sleep 0.1
    done
    [ -n "$about" ] || { echo "no About box"; return 1; }
    press_return_until_gone "$about" && return 0
    echo "the About box stayed open"; return 1
}

# Waits up to ten seconds for the running instance's DDE socket under XDG_RUNTIME_DIR; fails when
# it is not there by then.
wait_for_server() {
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/folianex/dde.socket" ] && return 0
        sleep 0.1
    done
    return 1
}
