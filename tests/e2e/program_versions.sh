#!/usr/bin/env bash
# Every program answers --version with its name and the project's version, and --help with its
# usage on standard output, without a display and without touching any file; an option it does
# not know is named in one line on standard error, with status 2.
# Usage: program_versions.sh VERSION FOLIAN FOLIAN_CLI FOLIAN_DDE FOLIAN_SEED
set -u
version=$1
shift
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,config,data,runtime,work}
chmod 700 "$sandbox/runtime"
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data XDG_RUNTIME_DIR=$sandbox/runtime
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
cd "$sandbox/work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for program in "$@"; do
    name=$(basename "$program")
    out=$("$program" --version 2>"$sandbox/err"); status=$?
    [ "$status" -eq 0 ] && [ "$out" = "$name $version" ] && [ ! -s "$sandbox/err" ] ||
        fail "$name --version: status $status, '$out', stderr '$(cat "$sandbox/err")'"
    out=$("$program" --help 2>"$sandbox/err"); status=$?
    [ "$status" -eq 0 ] && [[ "$out" == *"Usage: $name"* ]] && [[ "$out" == *--version* ]] && [ ! -s "$sandbox/err" ] ||
        fail "$name --help: status $status, '$out', stderr '$(cat "$sandbox/err")'"
    # The window program leaves unknown options to the window system, which takes its own.
    if [ "$name" != folian ]; then
        out=$("$program" --no-such-option 2>"$sandbox/err"); status=$?
        [ "$status" -eq 2 ] && [ -z "$out" ] && [ "$(wc -l <"$sandbox/err")" -eq 1 ] &&
            grep -q "^$name: unknown option \"--no-such-option\"" "$sandbox/err" ||
            fail "$name --no-such-option: status $status, stderr '$(cat "$sandbox/err")'"
    fi
done
[ -z "$(ls -A)" ] || fail "a program wrote into the working directory: $(ls -A)"

[ "$failures" -eq 0 ] && echo "every program's --version and --help: all checks passed"
exit "$failures"
