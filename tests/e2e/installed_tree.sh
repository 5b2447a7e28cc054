#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks what a desktop and a shell find there: the
# menu entry, the AppStream metadata, the icons, the MIME type, the manual pages, the completion,
# and that the installed program takes its samples from where they were installed.
# Usage: installed_tree.sh BUILD_DIR
set -u
build=$(realpath "$1")
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,config,data,runtime,tmp}
chmod 700 "$sandbox/runtime"
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_DATA_HOME=$sandbox/data XDG_RUNTIME_DIR=$sandbox/runtime
export TMPDIR=$sandbox/tmp
unset FOLIANEX_HOME
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

dest=$sandbox/dest
DESTDIR=$dest cmake --install "$build" --prefix /usr >"$sandbox/install.log" 2>&1 ||
    { cat "$sandbox/install.log"; echo "FAIL: cmake --install"; exit 1; }
share=$dest/usr/share
id=org.folianex.Folianex

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=folian --home %F' "$share/applications/$id.desktop" || fail "the menu entry does not take files"
grep -q 'text/x-bibtex' "$share/applications/$id.desktop" && fail "the menu entry claims BibTeX's type"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >"$sandbox/appstream.log" 2>&1 ||
    { cat "$sandbox/appstream.log"; fail "appstreamcli validate"; }

for size in 16 22 24 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
    # A PNG's width and height are the two big-endian words after its IHDR tag.
    read -r width height < <(od -An -tu1 -j16 -N8 "$icon" 2>/dev/null |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "${width:-0}x${height:-0}" = "${size}x${size}" ] || fail "icon $size: ${width:-none}x${height:-none}"
done

# The MIME type: a record file is ours, a BibTeX text stays BibTeX's, both named .bib.
mime=$sandbox/mime/mime
mkdir -p "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$share/mime/packages/$id.xml" "$mime/packages/"
update-mime-database "$mime" >/dev/null 2>&1 || fail "update-mime-database"
"$dest/usr/bin/folian-cli" import nlm "$share/folianex/samples/pubmed-sample.txt" "$sandbox/records.bib" >/dev/null ||
    fail "folian-cli import"
printf '@article{smith1987,\n  title = {Heart},\n}\n' >"$sandbox/text.bib"
for pair in records.bib:application/x-folianex-bib text.bib:text/x-bibtex; do
    type=$(XDG_DATA_HOME=$sandbox/mime XDG_DATA_DIRS=$sandbox/mime gio info -a standard::content-type \
        "$sandbox/${pair%%:*}" 2>/dev/null | sed -n 's/.*standard::content-type: //p')
    [ "$type" = "${pair#*:}" ] || fail "${pair%%:*} is '$type', expected ${pair#*:}"
done

for program in folian folian-cli folian-dde folian-seed; do
    page=$share/man/man1/$program.1.gz
    [ -f "$page" ] || { fail "no manual page for $program"; continue; }
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$program.1: $warnings"
done
MANWIDTH=200 man -l "$share/man/man1/folian-cli.1.gz" 2>/dev/null | grep -q 'folian-cli export \[OPTIONS\] FILE' ||
    fail "folian-cli.1 lacks the subcommands' own help"

# The completion asks the installed folian-cli for its subcommands and options.
completions=$(PATH=$dest/usr/bin:$PATH bash -c '
    . "$1"
    complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=(); _folian_cli; echo "${COMPREPLY[*]}"; }
    complete_words folian-cli ex; complete_words folian-cli export --bib; complete_words folian-cli import ps' \
    _ "$share/bash-completion/completions/folian-cli")
[ "$completions" = $'export\n--bibtex\npsyclit' ] || fail "completion: $(tr '\n' ' ' <<<"$completions")"

# The Writer extension, unpacked where LibreOffice takes bundled extensions from, and as the .oxt.
extension=$dest/usr/lib/libreoffice/share/extensions/folianex
for file in description.xml META-INF/manifest.xml folianex_component.py Addons.xcu Accelerators.xcu \
            ProtocolHandler.xcu pythonpath/folianex_uno/commands.py pythonpath/folianex_writer/refresh.py LICENSE; do
    [ -f "$extension/$file" ] || fail "the extension lacks $file"
done
grep -q '<identifier value="org.folianex.writer"/>' "$extension/description.xml" || fail "the extension's identifier"
# Every file the manifest names is there.
for entry in $(sed -n 's/.*manifest:full-path="\([^"]*\)".*/\1/p' "$extension/META-INF/manifest.xml"); do
    [ -f "$extension/$entry" ] || fail "the manifest names $entry, which is not installed"
done
[ -z "$(find "$extension" -name __pycache__ -o -type f -perm /022)" ] || fail "the extension's files are writable by others or compiled"
python3 -m zipfile -l "$share/folianex/folianex-writer.oxt" 2>/dev/null | grep -q 'folianex_component.py' ||
    fail "no folianex-writer.oxt in share/folianex"
# A headless office given that folder as its bundled extensions runs the extension's commands.
if command -v soffice >/dev/null && /usr/bin/python3 -c 'import uno' 2>/dev/null; then
    pipe=folianex-installed-$$
    PATH=/usr/bin:$PATH soffice --headless --invisible --norestore --nologo --nodefault \
        "-env:UserInstallation=file://$sandbox/profile" \
        "-env:BUNDLED_EXTENSIONS=file://$dest/usr/lib/libreoffice/share/extensions" \
        "--accept=pipe,name=$pipe;urp;StarOffice.ComponentContext" >"$sandbox/office.log" 2>&1 &
    office=$!
    answer=$(timeout 120 /usr/bin/python3 - "$pipe" <<'PY'
import sys, time
import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException
local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
for _ in range(180):
    try:
        ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % sys.argv[1])
        break
    except NoConnectException:
        time.sleep(0.5)
hidden = PropertyValue()
hidden.Name, hidden.Value = "Hidden", True
desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
doc = desktop.loadComponentFromURL("private:factory/swriter", "_blank", 0, (hidden,))
helper = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
result = helper.executeDispatch(doc.getCurrentController().getFrame(), "org.folianex.writer:Remove?quiet=1", "", 0, ())
print(getattr(result, "Result", result))
doc.close(True)
PY
)
    kill "$office" 2>/dev/null; wait "$office" 2>/dev/null
    [ "$answer" = "Error: The cursor is not in a citation." ] || fail "the installed extension in soffice answered: $answer"
fi

# The installed program seeds its working directory from the installed samples: a sample of one
# reference put in their place is what a first start imports.
"$dest/usr/bin/folian" --help | grep -q -- '--home' || fail "folian --help"
awk '/^PMID-/ { n++ } n < 2' "$share/folianex/samples/pubmed-sample.txt" >"$sandbox/one.txt"
cp "$sandbox/one.txt" "$share/folianex/samples/pubmed-sample.txt"
work="$sandbox/Folianex work"
FOLIANEX_HOME=$work QT_QPA_PLATFORM=offscreen FOLIANEX_SHOW=minimized "$dest/usr/bin/folian" --home \
    >"$sandbox/folian.log" 2>&1 &
pid=$!
for _ in $(seq 100); do [ -f "$work/samples.bib" ] && break; sleep 0.1; done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -f "$work/revirir.st1" ] || fail "the working directory has no style file"
cmp -s "$work/sample-pubmed.txt" "$sandbox/one.txt" || fail "the sample download is not the installed one"
[ "$(stat -c %s "$work/samples.bib" 2>/dev/null)" = 4442 ] || fail "samples.bib is not the one installed reference"

[ "$failures" -eq 0 ] && echo "installed tree: all checks passed"
exit $((failures > 0))
