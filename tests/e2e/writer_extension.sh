#!/usr/bin/env bash
# The Writer extension in a headless soffice with a private profile, as a bundled extension, driven
# through its command URLs: by writer_smoke.py with folian-cli alone, then by writer_running.py
# while Folianex runs (under Xvfb, its About box closed as a user would). Skips (77) where
# LibreOffice Writer or its Python UNO bridge is not installed.
# Usage: writer_extension.sh OXT FOLIAN_CLI FOLIAN_SEED FOLIAN
set -u
command -v soffice >/dev/null || { echo "SKIP: no soffice"; exit 77; }
/usr/bin/python3 -c 'import uno' 2>/dev/null || { echo "SKIP: no python3-uno"; exit 77; }
. "$(dirname "$0")/under_xvfb.sh" "$@"
oxt=$(realpath "$1")
cli=$(realpath "$2")
seed=$(realpath "$3")
folian=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)

sandbox=$(mktemp -d)
office= program=
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
    [ -n "$office" ] && kill "$office" 2>/dev/null && wait "$office" 2>/dev/null
    rm -rf "$sandbox"
}
trap cleanup EXIT
mkdir -p "$sandbox"/{home,config,data,runtime,work,bin}
chmod 700 "$sandbox/runtime"
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data XDG_RUNTIME_DIR=$sandbox/runtime
profile=file://$sandbox/profile
# A copy of folian-cli that the test may move away to show what the extension does without it.
cp "$cli" "$sandbox/bin/folian-cli"
export FOLIANEX_CLI=$sandbox/bin/folian-cli FOLIANEX_CLI_UNDER_TEST=$sandbox/bin/folian-cli

cd "$sandbox/work" || exit 1
"$seed" . >/dev/null || { echo "FAIL: folian-seed"; exit 1; }
printf 'AU-Smith JM, Jones AB\nTI-Heart failure\nYR-1990\nJO-J Physiol\nVO-45\nPA-123-9\n.\nAU-Doe J\nTI-Sleep and memory\nYR-1998\nJO-J Sleep Res\n.\nAU-Brown L\nTI-Lungs\nYR-2005\nJO-Thorax\n.\n' |
    "$FOLIANEX_CLI" import generic - refs.bib >/dev/null || { echo "FAIL: import"; exit 1; }

# The extension as a bundled one, unpacked where this office is told bundled extensions are, as the
# package installs it; unopkg would refuse to add it to a profile as root.
mkdir -p "$sandbox/bundled/folianex-writer"
python3 -m zipfile -e "$oxt" "$sandbox/bundled/folianex-writer" || { echo "FAIL: unpack $oxt"; exit 1; }
pipe=folianex-test-$$
# The office's Python finds its library by the python3 first on PATH: another Python there (a
# virtual environment) would keep the extension from loading.
PATH=/usr/bin:$PATH soffice --headless --invisible --norestore --nologo --nodefault "-env:UserInstallation=$profile" \
    "-env:BUNDLED_EXTENSIONS=file://$sandbox/bundled" \
    "--accept=pipe,name=$pipe;urp;StarOffice.ComponentContext" >"$sandbox/office.log" 2>&1 &
office=$!
timeout 300 /usr/bin/python3 "$here/writer_smoke.py" "$pipe" "$sandbox/work"
status=$?
[ "$status" -eq 0 ] || { echo "office log:"; tail -n 20 "$sandbox/office.log"; exit "$status"; }

# Now with Folianex running, showing the first record of refs.bib.
"$folian" refs.bib >"$sandbox/folian.log" 2>&1 & program=$!
close_about || { echo "FAIL: the About box did not close"; exit 1; }
wait_for_server
timeout 300 /usr/bin/python3 "$here/writer_running.py" "$pipe" "$sandbox/work"
status=$?
[ "$status" -eq 0 ] || { echo "office log:"; tail -n 20 "$sandbox/office.log"; echo "folian log:"; tail -n 20 "$sandbox/folian.log"; }
exit "$status"
