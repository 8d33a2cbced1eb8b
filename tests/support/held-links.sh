#!/bin/sh
# Test fixture for entries that someone has replaced by links. Wine cannot
# make a link itself (its CreateSymbolicLinkW makes nothing), but shows a
# Unix symbolic link to a folder as a reparse point (one to a file it shows
# as the file itself), so the links are laid here, host-side.
# "setup <folder>" lays down, below <folder>:
#   foreign/                  someone else's folder, holding kept.txt
#   folder-link   -> foreign
#   dangling      -> a name where nothing is
#   emptied/plain.txt         a file of the folder's own
#   emptied/inner -> ../foreign
# "cleanup <folder>" removes it all; CTest runs it also after a failed test.
set -e
folder=${2:?the fixture folder}
case "$1" in
setup)
    "$0" cleanup "$folder"
    mkdir -p "$folder/foreign" "$folder/emptied"
    printf 'cudzy plik' >"$folder/foreign/kept.txt"
    ln -s foreign "$folder/folder-link"
    ln -s nowhere "$folder/dangling"
    printf 'własny plik' >"$folder/emptied/plain.txt"
    ln -s ../foreign "$folder/emptied/inner"
    ;;
cleanup)
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 setup|cleanup <folder>" >&2
    exit 2
    ;;
esac
