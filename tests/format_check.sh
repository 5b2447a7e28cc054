#!/usr/bin/env bash
# Every C++ source of the tree follows the project's .clang-format; the files that drift are named,
# with the command that mends them.
cd "$1" || exit 2
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 1; }
drift=()
while IFS= read -r -d '' file; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || drift+=("$file")
done < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z)
if [ "${#drift[@]}" -gt 0 ]; then
    echo "These files do not follow .clang-format (clang-format -i FILE mends them):"
    printf '  %s\n' "${drift[@]}"
    exit 1
fi
echo "every C++ source follows .clang-format"
