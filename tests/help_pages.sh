#!/usr/bin/env bash
# The user guide: every page is in the resources that Help shows, every link between pages leads to
# a page that exists, and no page reaches outside (no scripts, no external links).
# Usage: help_pages.sh SOURCE_DIR
set -u
help=$1/resources/help
qrc=$1/resources/resources.qrc
failures=0
for page in "$help"/*.html; do
    name=$(basename "$page")
    grep -q "<file>help/$name</file>" "$qrc" || { echo "FAIL: $name is not in resources.qrc"; failures=$((failures + 1)); }
    for target in $(grep -o 'href="[^"]*"' "$page" | sed 's/href="//;s/"$//;s/#.*//'); do
        [ -f "$help/$target" ] || { echo "FAIL: $name links to missing $target"; failures=$((failures + 1)); }
    done
    if grep -qiE '<script|href="(https?|ftp|mailto):|src="https?:' "$page"; then
        echo "FAIL: $name has a script or an external link"
        failures=$((failures + 1))
    fi
done
for listed in $(grep -o 'help/[^<]*\.html' "$qrc"); do
    [ -f "$1/resources/$listed" ] || { echo "FAIL: resources.qrc lists missing $listed"; failures=$((failures + 1)); }
done
exit $((failures > 0))
