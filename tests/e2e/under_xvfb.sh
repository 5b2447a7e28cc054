# Sourced first by the end-to-end tests that need a display: runs the test again under its own Xvfb
# server, and drops the offscreen platform that CTest sets for the window tests.
# Usage: . under_xvfb.sh "$@"
if [ -z "${FOLIAN_E2E_UNDER_XVFB:-}" ]; then
    export FOLIAN_E2E_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
