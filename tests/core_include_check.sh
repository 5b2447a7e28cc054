#!/usr/bin/env bash
# tests/no_qt_outside_platform.sh on small trees: a core file that includes platform/, directly or
# through a header of its folder, fails it; an app file of the same folder may. A core file includes
# only the core folders its layer stands on, and platform/ only the ones CMakeLists.txt gives it. The
# main window's header is for mainwin/ alone.
checker="$1/tests/no_qt_outside_platform.sh"
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

tree() { # tree NAME: a store/ with a core file and an app file that includes platform/, a styles/
    # layer above store/, and a platform/ on store/
    mkdir -p "$work/$1/store" "$work/$1/styles" "$work/$1/platform"
    cat >"$work/$1/CMakeLists.txt" <<'LIST'
folian_core_layer(store)
folian_core_layer(styles store)
set(FOLIAN_PLATFORM_STANDS_ON store)
LIST
    cat >"$work/$1/styles/sources.cmake" <<'LIST'
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Format.cpp
)
LIST
    printf '#include "styles/Format.h"\n#include "store/Pure.h"\n' >"$work/$1/styles/Format.cpp"
    printf '#pragma once\n' >"$work/$1/styles/Format.h"
    printf '#include "store/Helper.h"\n' >"$work/$1/platform/Window.cpp"
    cat >"$work/$1/store/sources.cmake" <<'LIST'
list(APPEND CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Pure.cpp
)
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/StoreWindow.cpp
)
LIST
    printf '#include "store/Pure.h"\n' >"$work/$1/store/Pure.cpp"
    printf '#pragma once\n#include "store/Helper.h"\n' >"$work/$1/store/Pure.h"
    printf '#pragma once\n' >"$work/$1/store/Helper.h"
    printf '#include "platform/Window.h"\n' >"$work/$1/store/StoreWindow.cpp"
    printf '#pragma once\n' >"$work/$1/platform/Window.h"
}

tree clean
"$checker" "$work/clean" >/dev/null || fail "an app file's platform/ include was refused"

tree direct
printf '#include "platform/Window.h"\n' >>"$work/direct/store/Pure.cpp"
out=$("$checker" "$work/direct") && fail "a core file's platform/ include passed"
grep -q 'store/Pure.cpp:2' <<<"$out" || fail "the report does not name the line: $out"

tree indirect
printf '#include "platform/Window.h"\n' >>"$work/indirect/store/Helper.h"
out=$("$checker" "$work/indirect") && fail "a platform/ include in a header the core includes passed"
grep -q 'store/Helper.h:2' <<<"$out" || fail "the report does not name the header: $out"

# Includes that reach above or beside a layer: FILE, the line added, the line the report names.
case=0
while IFS='|' read -r file line named; do
    case=$((case + 1))
    tree "upward$case"
    printf '%s\n' "$line" >>"$work/upward$case/$file"
    out=$("$checker" "$work/upward$case") && fail "$file including $line passed"
    grep -q "$named" <<<"$out" || fail "the report does not name $named: $out"
done <<'CASES'
store/Pure.cpp|#include "styles/Format.h"|store/Pure.cpp:2
store/Helper.h|#include "../styles/Format.h"|store/Helper.h:2
store/Interface.h|#include "styles/Format.h"|store/Interface.h:1
platform/Window.h|#include "styles/Format.h"|platform/Window.h:2
platform/Window.cpp|#include "mainwin/MainWindow.h"|platform/Window.cpp:2
CASES

tree unlisted
mkdir -p "$work/unlisted/session"
printf 'list(APPEND CORE_SOURCES\n  ${CMAKE_CURRENT_LIST_DIR}/Session.cpp\n)\n' >"$work/unlisted/session/sources.cmake"
printf '#include "store/Pure.h"\n' >"$work/unlisted/session/Session.cpp"
out=$("$checker" "$work/unlisted") && fail "a folder of core sources with no layer passed"
grep -q 'session/ has core sources' <<<"$out" || fail "the report does not name the folder: $out"

tree mainwindow
mkdir -p "$work/mainwindow/mainwin" "$work/mainwindow/listwin"
printf '#pragma once\n' >"$work/mainwindow/mainwin/MainWindow.h"
printf '#include "mainwin/MainWindow.h"\n' >"$work/mainwindow/mainwin/ListCommands.cpp"
"$checker" "$work/mainwindow" >/dev/null || fail "mainwin/ including its own main window was refused"
printf '#include "mainwin/MainWindow.h"\n' >"$work/mainwindow/listwin/ListViewWindow.cpp"
out=$("$checker" "$work/mainwindow") && fail "a list window including the main window passed"
grep -q 'listwin/ListViewWindow.cpp:1' <<<"$out" || fail "the report does not name the file: $out"
echo "core include check: ok"
