#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Ends with one line that
# counts passed and failed tests.
set -uo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" || exit 1

build=build/test
configure_build "$build" -DCMAKE_BUILD_TYPE=Debug -DFOLIAN_WERROR=ON || exit 1
if ! cmake --build "$build"; then
    echo "The build failed (see above)." >&2
    exit 1
fi

jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$build" --output-on-failure -j "$jobs" | tee "$build.ctest.log"
status=${PIPESTATUS[0]}

# The whole suite again under ASan and UBSan: any report fails its test. Qt keeps allocations
# until exit that LeakSanitizer would report, so leaks are checked by the fuzz targets only.
sanitized=build/asan
configure_build "$sanitized" -DCMAKE_BUILD_TYPE=Debug -DFOLIAN_SANITIZE=ON || exit 1
if ! cmake --build "$sanitized"; then
    echo "The sanitizer build failed (see above)." >&2
    exit 1
fi
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$sanitized" --output-on-failure -j "$jobs" | tee "$sanitized.ctest.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1

# Each fuzz target for a bounded time (FOLIAN_FUZZ_SECONDS, 15 s by default), one core each.
fuzzing=build/fuzz
configure_build "$fuzzing" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DFOLIAN_FUZZ=ON -DFOLIAN_TESTS=OFF || exit 1
if ! cmake --build "$fuzzing" --target fuzz_targets; then
    echo "The fuzz build failed (see above)." >&2
    exit 1
fi
ctest --test-dir "$fuzzing" --output-on-failure -j 4 | tee "$fuzzing.ctest.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1

passed=0 failed=0 counted=0
for log in "$build.ctest.log" "$sanitized.ctest.log" "$fuzzing.ctest.log"; do
    summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -n "$summary" ]; then
        f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
        t=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
        passed=$((passed + t - f)) failed=$((failed + f)) counted=1
    fi
done
[ "$counted" -eq 1 ] && echo "$passed passed, $failed failed"
exit "$status"
