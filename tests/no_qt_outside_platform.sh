#!/usr/bin/env bash
# Qt is an implementation detail of platform/: no other source may include it.
cd "$1" || exit 2
hits=$(grep -rn -E '#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' \
    --include='*.h' --include='*.cpp' \
    store dialogs mainwin styles projects import listsearch printing main.cpp 2>/dev/null)
if [ -n "$hits" ]; then
    echo "Qt included outside platform/:"
    echo "$hits"
    exit 1
fi
echo "no Qt outside platform/"
