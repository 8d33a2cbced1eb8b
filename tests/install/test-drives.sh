#!/bin/sh
# Test fixture for installations that cannot write all their files; needs
# root. "setup <folder>" mounts a small tmpfs at <folder>/drive and gives it
# to Wine as drive T:, where a test fills the disk on purpose, and lays down
# <folder>/readonly/PROGRAM holding a place.chm that nobody may replace:
# read-only, and immutable, since Wine run as root writes read-only files.
# "cleanup <folder>" undoes both; CTest runs it also after a failed test.
set -e
: "${WINEPREFIX:?}"
folder=${2:?the fixture folder}
target="$folder/readonly/PROGRAM/place.chm"
case "$1" in
setup)
    "$0" cleanup "$folder"
    mkdir -p "$folder/drive" "$folder/readonly/PROGRAM"
    mount -t tmpfs -o size=1m,mode=0755 velkaris-test-drive "$folder/drive"
    ln -s "$folder/drive" "$WINEPREFIX/dosdevices/t:"
    printf 'stara pomoc' >"$target"
    chmod a-w "$target"
    chattr +i "$target"
    ;;
cleanup)
    rm -f "$WINEPREFIX/dosdevices/t:"
    if mountpoint -q "$folder/drive"; then
        umount "$folder/drive" || umount -l "$folder/drive"
    fi
    if [ -e "$target" ]; then chattr -i "$target"; fi
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 setup|cleanup <folder>" >&2
    exit 2
    ;;
esac
