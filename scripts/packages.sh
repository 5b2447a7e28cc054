# Installs the Debian packages the project needs, when they are missing. Sourced by run.sh and
# test.sh; works as root and, through sudo, as an ordinary user.

missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s\n' "$package"
        fi
    done
}

ensure_packages() {
    local missing
    missing=$(missing_packages "$@" | tr '\n' ' ')
    [ -z "${missing// /}" ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Folianex needs these Debian packages, and this machine has no apt-get: $missing" >&2
        return 1
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Folianex needs these packages: $missing" >&2
            echo "Install them as root (apt-get install $missing), or install sudo, then run this again." >&2
            return 1
        fi
    fi
    echo "Installing $missing..."
    local log
    log=$(mktemp)
    if ! { "${sudo[@]}" apt-get update -qq && DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends $missing; } >"$log" 2>&1; then
        echo "Could not install the packages Folianex needs: $missing" >&2
        tail -n 5 "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
}

# What a build needs, and what the program needs to show its windows and be tried under Xvfb.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools fonts-dejavu-core libcli11-dev nlohmann-json3-dev)
RUN_PACKAGES=(libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins fonts-dejavu-core)
# cups-daemon and cups-client: a private spooler for the print queue tests; openbox: a window
# manager for the tests that use menus as a user does; texlive-base: bibtex and plain.bst.
# help2man makes the manual pages; desktop-file-utils, appstream, shared-mime-info, libglib2.0-bin
# (gio) and man-db check what is installed; libreoffice-writer-nogui and python3-uno run the Writer
# extension headless.
TEST_PACKAGES=(libgtest-dev clang-format xvfb xauth xdotool imagemagick bibtool poppler-utils python3 jabref cups-daemon cups-client openbox pandoc texlive-base
    help2man desktop-file-utils appstream shared-mime-info libglib2.0-bin man-db libreoffice-writer-nogui python3-uno)
# clang builds the fuzz targets; its runtime (sanitizers, libFuzzer) is only recommended by it.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Configures a build folder quietly; on failure shows cmake's own report and one line.
configure_build() {
    local build=$1
    shift
    mkdir -p "$(dirname "$build")"
    if ! cmake -S . -B "$build" -G Ninja "$@" >"$build.configure.log" 2>&1; then
        cat "$build.configure.log" >&2
        echo "The build could not be configured (see above)." >&2
        return 1
    fi
}
