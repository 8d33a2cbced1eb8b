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
    ;;
cleanup)
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 setup|cleanup <folder>" >&2
    exit 2
    ;;
esac
