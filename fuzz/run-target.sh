#!/usr/bin/env bash
# run-target.sh TARGET SECONDS MAX_LEN CORPUS [SEED...]: fuzzes TARGET for SECONDS (or
# $FOLIAN_FUZZ_SECONDS) on one core, starting from CORPUS and the seed files or folders. A crashing
# input is kept next to the corpus as crash-*; its bytes are printed so a fixture can be made of it.
set -uo pipefail
target=$1 seconds=${FOLIAN_FUZZ_SECONDS:-$2} max_len=$3 corpus=$4
shift 4
mkdir -p "$corpus"
for seed in "$@"; do
    if [ -d "$seed" ]; then
        find "$seed" -maxdepth 1 -type f -exec cp -n {} "$corpus"/ \;
    elif [ -f "$seed" ]; then
        cp -n "$seed" "$corpus"/
    fi
done
artifacts=$corpus.artifacts
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Leaks are findings too; the targets build no global state that outlives a run.
TMPDIR=$scratch ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
    "$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" 2>&1 | tail -n 60
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
    for crash in "$artifacts"/*; do
        [ -f "$crash" ] || continue
        echo "input $crash:"
        od -c "$crash" | head -n 20
    done
fi
exit "$status"
