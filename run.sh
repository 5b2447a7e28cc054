#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in its own working directory
# (FOLIANEX_HOME, by default ~/Folianex). Usage: ./run.sh [file.bib]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
. scripts/packages.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show Folianex on (DISPLAY is not set). Without a desktop, run: xvfb-run -a ./run.sh ${*:-[file.bib]}" >&2
    exit 2
fi

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" || exit 1

build=build/release
configure_build "$build" -DCMAKE_BUILD_TYPE=Release -DFOLIAN_TESTS=OFF || exit 1
cmake --build "$build" --target folian folian-seed folian-cli || { echo "The build failed (see above)." >&2; exit 1; }

# A file named on the command line is taken from where the user stands, not from the working directory.
args=()
for arg in "$@"; do
    if [ -e "$arg" ] || [[ "$arg" == */* ]]; then
        args+=("$(realpath -m -- "$arg")")
    else
        args+=("$(pwd -P)/$arg")
    fi
done

workdir=${FOLIANEX_HOME:-$HOME/Folianex}
mkdir -p "$workdir" || { echo "Cannot make the working directory $workdir" >&2; exit 1; }
"$here/$build/folian-seed" "$workdir" || exit 1
cd "$workdir" || exit 1
# A new working directory gets a small PubMed download to try importing and the references made
# from it, which this first start opens; later starts open what the user names.
if [ ! -e sample-pubmed.txt ] && [ ! -e samples.bib ]; then
    cp "$here/resources/samples/pubmed-sample.txt" sample-pubmed.txt &&
        "$here/$build/folian-cli" import nlm sample-pubmed.txt samples.bib >/dev/null &&
        [ ${#args[@]} -eq 0 ] && args=("$(pwd -P)/samples.bib")
fi
exec "$here/$build/folian" "${args[@]}"
