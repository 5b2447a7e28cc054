#!/usr/bin/env bash
# Folianex beside the tools a researcher would otherwise use: installs the peers, builds Release in
# build/bench, makes the inputs (once; they are kept in build/bench/inputs), runs every row
# several times for both sides and prints one table of medians and ratios.
#     bench/run.sh [RUNS]      (5 by default)
# Not part of ./test.sh. Takes a few minutes; the peers' runs (bibutils, citeproc-js) dominate.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

runs=${1:-5}
build=build/bench
inputs=$build/inputs

PEER_PACKAGES=(python3 python3-biopython ripgrep libbibutils-dev pkg-config gcc pandoc nodejs npm libreoffice-writer-nogui python3-uno)
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" libgtest-dev libbenchmark-dev || exit 1
# A peer that cannot be installed is reported in its row; the rest still runs.
for package in "${PEER_PACKAGES[@]}"; do
    ensure_packages "$package" || echo "bench: $package is not available; its row says so."
done

# GCC 12 reports a false -Wrestrict inside std::string at -O3 (its bug 105329); every other
# warning still fails the build.
configure_build "$build" -DCMAKE_BUILD_TYPE=Release -DFOLIAN_BENCH=ON -DFOLIAN_WERROR=ON \
    -DCMAKE_CXX_FLAGS=-Wno-restrict || exit 1
# Half the cores: others build on the same machine.
jobs=$(( ($(nproc 2>/dev/null || echo 2) + 1) / 2 ))
if ! cmake --build "$build" -j "$jobs" --target folian-cli folian-seed window_bench bare_qt_dialog folianex-writer-oxt; then
    echo "The benchmark build failed (see above)." >&2
    exit 1
fi
mkdir -p "$inputs"

# The bibutils driver and the citeproc-js packages with their Vancouver style.
if [ -e /usr/include/bibutils/bibutils.h ]; then
    gcc -O2 -Wall -Wextra -Wpedantic -Werror $(pkg-config --cflags bibutils) bench/peers/bibutils_nbib.c \
        -o "$inputs/bibutils_nbib" $(pkg-config --libs bibutils) || rm -f "$inputs/bibutils_nbib"
fi
if command -v npm >/dev/null && [ ! -e "$inputs/npm/node_modules/citeproc" ]; then
    mkdir -p "$inputs/npm"
    (cd "$inputs/npm" && [ -e package.json ] || echo '{"private": true}' >package.json
     npm install --no-audit --no-fund --silent citeproc@2 @citation-js/plugin-csl@0.8) ||
        echo "bench: npm could not install citeproc; its row says so."
fi
if [ -e "$inputs/npm/node_modules/@citation-js/plugin-csl/lib/styles.json" ]; then
    # The Vancouver style as plugin-csl packages it, for citeproc-js and pandoc alike.
    (cd "$inputs/npm" && node -e 'process.stdout.write(require("@citation-js/plugin-csl/lib/styles.json").vancouver)') \
        >"$inputs/vancouver.csl"
fi

# Inputs, made by the project's own generator and importer; remade when the generator changes.
stamp=$(sha1sum bench/generate_medline.py | cut -c1-12)
if [ "$(cat "$inputs/stamp" 2>/dev/null)" != "$stamp" ]; then
    echo "bench: making the inputs (about a minute)..."
    python3 bench/generate_medline.py 32767 "$inputs/medline-32767.txt" --csl-json "$inputs/all.json" || exit 1
    # The first 30,000 records of the same run (records end at a blank line).
    awk 'BEGIN { RS = ""; ORS = "\n\n" } NR <= 30000' "$inputs/medline-32767.txt" >"$inputs/medline-30000.txt"
    rm -f "$inputs/refs-32767.bib"
    "$build/folian-cli" import nlm "$inputs/medline-32767.txt" "$inputs/refs-32767.bib" >/dev/null || exit 1
    head -c $((10000 * 4442)) "$inputs/refs-32767.bib" >"$inputs/refs-10000.bib"
    python3 -c 'import json, sys; json.dump(json.load(open(sys.argv[1]))[:10000], open(sys.argv[2], "w"), ensure_ascii=False)' \
        "$inputs/all.json" "$inputs/refs-10000.json" || exit 1
    "$build/folian-cli" list "$inputs/refs-32767.bib" | cut -f2- >"$inputs/list-lines-32767.txt"
    printf -- '---\nnocite: "[@*]"\n---\n' >"$inputs/nocite.md"
    mkdir -p "$inputs/styles" && rm -f "$inputs/styles/revirir.st1"
    "$build/folian-seed" "$inputs/styles" >/dev/null || exit 1
    echo "$stamp" >"$inputs/stamp"
fi

exec python3 bench/measure.py "$build" "$inputs" "$runs"
