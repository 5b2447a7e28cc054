# Shared by the folian-cli process tests: a private sandbox to run in, and helpers to run the
# program and count failures. Usage: . cli_support.sh FOLIAN_CLI FOLIAN_SEED TEST_DATA_DIR
set -u
cli=$(realpath "$1")
seed=$(realpath "$2")
data=$(realpath "$3")
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,config,data,runtime,work}
chmod 700 "$sandbox/runtime"
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data XDG_RUNTIME_DIR=$sandbox/runtime
cd "$sandbox/work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run ARGS...: sets out, err and status.
run() {
    "$cli" "$@" >"$sandbox/out" 2>"$sandbox/err"
    status=$?
    out=$(cat "$sandbox/out")
    err=$(cat "$sandbox/err")
}

# expect_failure STATUS WORDS ARGS...: fails with STATUS, nothing on stdout, one line on stderr naming WORDS.
expect_failure() { # status words-in-message ARGS...
    local want=$1 words=$2
    shift 2
    run "$@"
    [ "$status" -eq "$want" ] || fail "$*: status $status, expected $want"
    [ -z "$out" ] || fail "$*: stdout on failure: $out"
    [ "$(wc -l <"$sandbox/err")" -eq 1 ] || fail "$*: stderr is not one line: $err"
    [[ "$err" == "folian-cli: "*"$words"* ]] || fail "$*: stderr '$err' lacks '$words'"
}
