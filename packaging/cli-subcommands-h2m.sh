#!/bin/sh
# Prints a help2man include with a SUBCOMMANDS section: each subcommand of folian-cli with the help
# it prints itself. Usage: cli-subcommands-h2m.sh FOLIAN-CLI OUTPUT
set -eu
cli=$1
out=$2
{
    echo "[SUBCOMMANDS]"
    "$cli" --help | awk '/^Subcommands:/ { listing = 1; next } listing && /^  [a-z]/ { print $1 }' |
        while read -r subcommand; do
            echo ".SS $subcommand"
            echo ".nf"
            # roff: a backslash is \e, and a line must not start with a control character.
            "$cli" "$subcommand" --help | grep -v -e '^  -h,--help' -e '^  --help-all' |
                awk 'held { if ($0 != "") print held; held = "" } /^Options:$/ { held = $0; next } { print }' |
                sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"
            echo ".fi"
        done
} >"$out.new"
mv "$out.new" "$out"
