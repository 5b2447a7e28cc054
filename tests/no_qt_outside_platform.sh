#!/usr/bin/env bash
# Qt is an implementation detail of platform/: no other source may include it. The core (the files
# each folder's sources.cmake lists in CORE_SOURCES, their headers, the headers of a core folder that
# have no .cpp, and every header they include) does not include platform/ either. The layers as
# CMakeLists.txt builds them: a core file includes only its own folder and the core folders its
# library stands on (folian_core_layer), and platform/ only itself and FOLIAN_PLATFORM_STANDS_ON.
# Outside mainwin/ nothing includes the main window: other windows and servers reach it through
# session/SessionHost.h.
cd "$1" || exit 2
folders=(store paper dialogs mainwin listwin styles projects import listsearch printing session)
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

# The core layers and what each stands on, from CMakeLists.txt, to a fixed point: a layer sees its
# own folder and every folder below it.
declare -A below=() sees=()
while read -r layer rest; do
    below[$layer]="$rest"
done < <(sed -n -E 's/^\s*folian_core_layer\(([a-z]+)([a-z ]*)\).*/\1\2/p' CMakeLists.txt)
if [ ${#below[@]} -eq 0 ]; then
    echo "no core layers (folian_core_layer) found in CMakeLists.txt"
    exit 1
fi
seen_by() { # seen_by LAYER: the folders LAYER sees
    local layer=$1 folder result
    if [ -z "${sees[$layer]+set}" ]; then
        sees[$layer]=$layer # a layer that names itself below ends here
        result=$layer
        for folder in ${below[$layer]}; do
            [ -n "${below[$folder]+set}" ] || { echo "$folder/ (below $layer/) has no folian_core_layer line" >&2; status=1; continue; }
            seen_by "$folder" >/dev/null
            result="$result ${sees[$folder]}"
        done
        sees[$layer]=$(tr ' ' '\n' <<<"$result" | sort -u | tr '\n' ' ')
    fi
    echo "${sees[$layer]}"
}
for layer in "${!below[@]}"; do
    seen_by "$layer" >/dev/null
done
for folder in "${folders[@]}"; do
    [ -f "$folder/sources.cmake" ] || continue
    if sed -n '/CORE_SOURCES/,/)/p' "$folder/sources.cmake" | grep -q '\.cpp' && [ -z "${below[$folder]+set}" ]; then
        echo "$folder/ has core sources and no folian_core_layer($folder ...) in CMakeLists.txt"
        status=1
    fi
done
# A header of a core folder with no .cpp beside it is core too (an interface, a table of texts),
# whether or not a core source includes it.
for layer in "${!below[@]}"; do
    for header in "$layer"/*.h; do
        [ -f "$header" ] && [ ! -f "${header%.h}.cpp" ] && pending+=("$header")
    done
done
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

# Each include names its folder first ("store/FileNames.h"); one that climbs with ../ is taken by the
# folder it reaches.
folder_of_include() { # folder_of_include FILE INCLUDED
    local path=$2
    case "$path" in ../*) path=$(realpath -m --relative-to=. "$(dirname "$1")/$path") ;; esac
    case "$path" in */*) echo "${path%%/*}" ;; *) dirname "$1" ;; esac
}
reaching_up() { # reaching_up FILE ALLOWED...: the includes of FILE outside the folders allowed
    local file=$1 number included folder
    shift
    while IFS=: read -r number included; do
        folder=$(folder_of_include "$file" "$included")
        [[ " $* " == *" $folder "* ]] || echo "$file:$number: $folder/ is not among the folders it sees: $*"
    done < <(grep -n -E '^\s*#\s*include\s*"' "$file" | sed -E 's/^([0-9]+):.*"([^"]+)".*/\1:\2/')
}
hits=$(for file in "${!core[@]}"; do
           layer=${file%%/*}
           [ -n "${sees[$layer]+set}" ] && reaching_up "$file" ${sees[$layer]}
       done | sort)
if [ -n "$hits" ]; then
    echo "a core file includes a folder its layer does not stand on:"
    echo "$hits"
    status=1
fi

platform_below=$(sed -n -E 's/^\s*set\(FOLIAN_PLATFORM_STANDS_ON([a-z ]*)\).*/\1/p' CMakeLists.txt)
hits=$(find platform -name '*.h' -o -name '*.cpp' 2>/dev/null | sort | while read -r file; do
           reaching_up "$file" platform $platform_below
       done)
if [ -n "$hits" ]; then
    echo "platform/ includes a folder above it:"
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

[ $status -eq 0 ] && echo "no Qt outside platform/, no platform/ in the core (${#core[@]} files), each layer on the ones below it (${#below[@]} core layers and platform/), no main window outside mainwin/"
exit $status
