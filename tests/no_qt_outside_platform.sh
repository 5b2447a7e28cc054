#!/usr/bin/env bash
# Qt is an implementation detail of platform/: no other source may include it. The core (the files
# each folder's sources.cmake lists in CORE_SOURCES, their headers and every header they include)
# does not include platform/ either. Outside mainwin/ nothing includes the main window: other windows
# and servers reach it through session/SessionHost.h.
cd "$1" || exit 2
folders=(store paper dialogs mainwin styles projects import listsearch printing session)
status=0

hits=$(grep -rn -E '#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' \
    --include='*.h' --include='*.cpp' \
    "${folders[@]}" main.cpp 2>/dev/null)
if [ -n "$hits" ]; then
    echo "Qt included outside platform/:"
    echo "$hits"
    status=1
fi

# The core's files: the CORE_SOURCES entries, their headers, then what those include, to a fixed point.
declare -A core=()
pending=()
for folder in "${folders[@]}"; do
    [ -f "$folder/sources.cmake" ] || continue
    while read -r name; do
        for file in "$folder/$name.cpp" "$folder/$name.h"; do
            [ -f "$file" ] && pending+=("$file")
        done
    done < <(sed -n '/CORE_SOURCES/,/)/p' "$folder/sources.cmake" |
             grep -o 'CMAKE_CURRENT_LIST_DIR}/[A-Za-z0-9_]*\.cpp' | sed -E 's|.*/||; s|\.cpp$||')
done
if [ ${#pending[@]} -eq 0 ]; then
    echo "no core sources found in the sources.cmake files"
    exit 1
fi
while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[-1]}
    unset 'pending[-1]'
    [ -n "${core[$file]:-}" ] && continue
    core[$file]=1
    while read -r included; do
        case "$included" in platform/*) continue ;; esac
        [ -f "$included" ] && [ -z "${core[$included]:-}" ] && pending+=("$included")
    done < <(sed -n -E 's|^\s*#\s*include\s*"([^"]+)".*|\1|p' "$file")
done

hits=$(grep -n -E '#\s*include\s*[<"](\.\./)*platform/' "${!core[@]}" | sort)
if [ -n "$hits" ]; then
    echo "platform/ included from the core:"
    echo "$hits"
    status=1
fi

hits=$(grep -rn -E '#\s*include\s*"(\.\./)*mainwin/MainWindow\.h"' --include='*.h' --include='*.cpp' \
    --exclude-dir=build --exclude-dir=mainwin --exclude-dir=.git . | sort)
if [ -n "$hits" ]; then
    echo "the main window included outside mainwin/:"
    echo "$hits"
    status=1
fi

[ $status -eq 0 ] && echo "no Qt outside platform/, no platform/ in the core (${#core[@]} files), no main window outside mainwin/"
exit $status
