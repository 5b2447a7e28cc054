#!/usr/bin/env bash
# Installs the Debian package in a clean Debian 12 chroot made by debootstrap and tries it as a
# user would: folian --version, man folian-cli, the completion, the menu entry and its MIME type,
# and the main window under Xvfb, whose screenshot is written to OUTPUT_DIR/main-window.png.
# Runs as root. Usage: packaging/try-in-chroot.sh FOLIANEX.deb [CHROOT_DIR] [OUTPUT_DIR]
# A CHROOT_DIR that debootstrap has finished is used again (its .debootstrapped marks it).
set -uo pipefail
deb=$(realpath "${1:?usage: try-in-chroot.sh FOLIANEX.deb [CHROOT_DIR] [OUTPUT_DIR]}")
root=${2:-/tmp/folianex-chroot}
out=$(realpath -m "${3:-.}")
[ "$(id -u)" -eq 0 ] || { echo "try-in-chroot.sh needs root (debootstrap, chroot, mount)" >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/packages.sh"
ensure_packages debootstrap imagemagick || exit 1

# The mirror this machine's apt uses.
mirror=$(grep -h -E '^(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null |
    grep -v security | sed -E 's/^URIs: *//; s/^deb (\[[^]]*\] )?//' | awk '{ print $1; exit }')
mirror=${mirror:-http://deb.debian.org/debian}

if [ ! -e "$root/.debootstrapped" ]; then
    rm -rf "$root"
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
        { tail -n 20 "$root.debootstrap.log" >&2; echo "debootstrap failed" >&2; exit 1; }
    touch "$root/.debootstrapped"
fi
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
trap 'umount "$root/dev" "$root/proc"' EXIT
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/folianex.deb"

inside() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
echo "Installing the package and what the checks use..."
inside apt-get update -qq >/dev/null &&
    DEBIAN_FRONTEND=noninteractive inside apt-get install -y -qq --reinstall /tmp/folianex.deb \
        xvfb xauth x11-apps xdotool man-db bash-completion desktop-file-utils >"$root.apt.log" 2>&1 ||
    { tail -n 20 "$root.apt.log" >&2; echo "apt-get install failed" >&2; exit 1; }

failures=0
check() { # name command...
    local name=$1
    shift
    if output=$("$@" 2>&1); then
        echo "ok: $name"
        printf '%s\n' "$output" | head -n 3 | sed 's/^/    /'
    else
        echo "FAIL: $name"
        printf '%s\n' "$output" | tail -n 5 | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}
inside id ann >/dev/null 2>&1 || inside useradd -m -s /bin/bash ann
as_ann() { chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/ann USER=ann LANG=C.UTF-8 \
    /usr/sbin/runuser -u ann -- "$@"; }

check "folian --version" as_ann folian --version
check "man folian-cli" as_ann sh -c 'MANWIDTH=80 man folian-cli | grep -A2 "^NAME"'
check "completion of folian-cli" as_ann bash -c '
    . /usr/share/bash-completion/bash_completion
    _completion_loader folian-cli
    COMP_WORDS=(folian-cli ex); COMP_CWORD=1; _folian_cli
    [ "${COMPREPLY[*]}" = export ] && echo "folian-cli ex<TAB> -> ${COMPREPLY[*]}"'
check "menu entry" as_ann sh -c 'desktop-file-validate /usr/share/applications/org.folianex.Folianex.desktop &&
    grep -E "^(Name|Exec|Icon)=" /usr/share/applications/org.folianex.Folianex.desktop'
check "Open With for reference files" as_ann grep -F 'application/x-folianex-bib=org.folianex.Folianex.desktop' \
    /usr/share/applications/mimeinfo.cache
check "MIME type installed" test -f "$root/usr/share/mime/application/x-folianex-bib.xml"

# The menu entry's command, as the desktop would start it, under Xvfb: the About box comes first,
# Return closes it, and the main window "FOLIANEX" is on the screen.
rm -f "$root/tmp/main-window.xwd"
check "folian starts under Xvfb and shows its main window" as_ann xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    find_window() {
        for _ in $(seq 200); do
            found=$(xdotool search "$@" 2>/dev/null | head -n 1)
            [ -n "$found" ] && { echo "$found"; return 0; }
            sleep 0.1
        done
        return 1
    }
    folian --home & pid=$!
    about=$(find_window --name "^About Folianex$") || { echo "no About box"; exit 1; }
    xdotool windowfocus --sync "$about" key --clearmodifiers Return
    main=$(find_window --onlyvisible --name "^FOLIANEX") || { echo "no main window"; exit 1; }
    sleep 1
    xwd -root -silent >/tmp/main-window.xwd
    echo "main window $main"
    kill $pid'
if [ -s "$root/tmp/main-window.xwd" ]; then
    mkdir -p "$out"
    convert "xwd:$root/tmp/main-window.xwd" "$out/main-window.png" && echo "screenshot: $out/main-window.png"
fi
check "the first start made the working directory" test -f "$root/home/ann/Folianex/samples.bib"

[ "$failures" -eq 0 ] && echo "all checks passed" || echo "$failures checks failed"
exit $((failures > 0))
