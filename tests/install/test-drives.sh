#!/bin/sh
# Runs a test on drives prepared for installations that cannot write all
# their files; needs root. "run <folder> <command...>" runs the command in a
# mount namespace of its own, in which a small tmpfs at <folder>/drive is
# Wine's drive T:, where a test fills the disk on purpose, and
# <folder>/readonly/PROGRAM holds a place.chm that nobody may replace: a
# read-only bind mount of itself, since Wine run as root writes read-only
# files. The mounts vanish with the namespace's last process, however the
# run ends, killed included; the files around them are removed afterwards,
# and by the next run when this one was killed.
: "${WINEPREFIX:?}"
folder=${2:?the fixture folder}
target="$folder/readonly/PROGRAM/place.chm"
case "$1" in
run)
    shift 2
    exec unshare --mount --propagation private -- "$0" inside "$folder" "$@"
    ;;
inside)
    shift 2
    rm -rf --one-file-system "$folder"
    # Wine opens files in its wineserver, which must see these mounts: the
    # test gets a wineserver of its own in this namespace, whose socket Wine
    # looks for under TMPDIR, here a folder of its own; the run's wineserver
    # is left alone, and so is /tmp (the display's socket, a checkout that
    # lies there).
    mkdir -p "$folder/tmp" && mount -t tmpfs -o mode=0700 velkaris-test-sockets "$folder/tmp" || exit 1
    export TMPDIR="$folder/tmp"
    mkdir -p "$folder/drive" "$folder/readonly/PROGRAM" || exit 1
    mount -t tmpfs -o size=1m,mode=0755 velkaris-test-drive "$folder/drive" || exit 1
    ln -sfn "$folder/drive" "$WINEPREFIX/dosdevices/t:" || exit 1
    printf 'stara pomoc' >"$target" && chmod a-w "$target" &&
        mount --bind "$target" "$target" && mount -o remount,bind,ro "$target" || exit 1
    "$@"
    status=$?
    /usr/lib/wine/wineserver -k 2>/dev/null
    rm -f "$WINEPREFIX/dosdevices/t:"
    umount "$target" "$folder/drive" "$folder/tmp"
    rm -rf --one-file-system "$folder"
    exit $status
    ;;
*)
    echo "usage: $0 run <folder> <command...>" >&2
    exit 2
    ;;
esac
