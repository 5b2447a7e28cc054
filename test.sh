#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Ends with one line that
# counts passed and failed tests.
set -uo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" || exit 1

build=build/test
configure_build "$build" -DCMAKE_BUILD_TYPE=Debug -DFOLIAN_WERROR=ON || exit 1
if ! cmake --build "$build"; then
    echo "The build failed (see above)." >&2
    exit 1
fi

jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$build" --output-on-failure -j "$jobs" | tee "$build.ctest.log"
status=${PIPESTATUS[0]}

summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$build.ctest.log" | tail -n 1)
if [ -n "$summary" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
    echo "$((total - failed)) passed, $failed failed"
fi
exit "$status"
