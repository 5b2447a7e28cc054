#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in its own working directory
# (FOLIANEX_HOME, an absolute path, by default ~/Folianex). Usage: ./run.sh [file.bib]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
start=$(pwd -P)
cd "$here"
. scripts/packages.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show Folianex on (DISPLAY is not set). Without a desktop, run: xvfb-run -a ./run.sh ${*:-[file.bib]}" >&2
    exit 2
fi

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" || exit 1

build=build/release
configure_build "$build" -DCMAKE_BUILD_TYPE=Release -DFOLIAN_TESTS=OFF || exit 1
cmake --build "$build" --target folian folian-cli || { echo "The build failed (see above)." >&2; exit 1; }

# A file named on the command line is taken from where the user stands, not from the working directory.
args=()
for arg in "$@"; do
    if [[ "$arg" == /* ]]; then
        args+=("$arg")
    else
        args+=("$start/$arg")
    fi
done

# folian --home makes the working directory (FOLIANEX_HOME, by default ~/Folianex) and starts there;
# a new one gets the starter styles, a small PubMed download and the references imported from it,
# which this first start opens.
exec "$here/$build/folian" --home "${args[@]}"
