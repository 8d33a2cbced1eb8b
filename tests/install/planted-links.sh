#!/bin/sh
# Test fixture for program folders that someone has replaced by a link to
# a folder of someone else's. Wine cannot make a link itself (its
# CreateSymbolicLinkW makes nothing), but shows a Unix symbolic link to a
# folder as a reparse point, so the links are laid here, host-side.
# "setup <folder>" lays down, below <folder>:
#   foreign/           someone else's folder: fbintl.dll, fbintl.conf, kr_udf.dll
#   intl-linked/PROGRAM/intl -> foreign
#   udf-linked/PROGRAM/udf   -> foreign
#   program-linked           -> foreign (the program directory itself)
#   removal/PROGRAM/intl     -> foreign
#   intl-file/PROGRAM/intl   a file in the folder's place
#   udf-file/PROGRAM/udf     a file in the folder's place
#   intl-dangling/PROGRAM/intl -> a folder that is not there
#   parent-linked            -> foreign (a folder above the typed one)
#   swap/PROGRAM/intl        a file, which a watcher started here replaces by
#                            a link to foreign the moment anything else
#                            appears beside it, as someone lying in wait
#                            would; it ends with the fixture's folder
# "cleanup <folder>" removes it all; CTest runs it also after a failed test.
set -e
folder=${2:?the fixture folder}
case "$1" in
setup)
    "$0" cleanup "$folder"
    mkdir -p "$folder/foreign" "$folder/intl-linked/PROGRAM" "$folder/udf-linked/PROGRAM" "$folder/removal/PROGRAM"
    for name in fbintl.dll fbintl.conf kr_udf.dll; do
        printf 'cudzy plik %s' "$name" >"$folder/foreign/$name"
    done
    ln -s ../../foreign "$folder/intl-linked/PROGRAM/intl"
    ln -s ../../foreign "$folder/udf-linked/PROGRAM/udf"
    ln -s foreign "$folder/program-linked"
    ln -s ../../foreign "$folder/removal/PROGRAM/intl"
    mkdir -p "$folder/intl-file/PROGRAM" "$folder/udf-file/PROGRAM" "$folder/intl-dangling/PROGRAM" \
        "$folder/swap/PROGRAM"
    printf 'nie katalog' >"$folder/intl-file/PROGRAM/intl"
    printf 'nie katalog' >"$folder/udf-file/PROGRAM/udf"
    ln -s ../../nowhere "$folder/intl-dangling/PROGRAM/intl"
    ln -s foreign "$folder/parent-linked"
    printf 'nie katalog' >"$folder/swap/PROGRAM/intl"
    (
        program="$folder/swap/PROGRAM"
        while [ -z "$(ls -A "$program" 2>/dev/null | grep -vx intl)" ]; do
            [ -d "$program" ] || exit 0
            sleep 0.02
        done
        rm -f "$program/intl" && ln -s ../../foreign "$program/intl"
    ) </dev/null >/dev/null 2>&1 &
    echo $! >"$folder/watcher.pid"
    ;;
cleanup)
    [ ! -f "$folder/watcher.pid" ] || kill "$(cat "$folder/watcher.pid")" 2>/dev/null || true
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 setup|cleanup <folder>" >&2
    exit 2
    ;;
esac
