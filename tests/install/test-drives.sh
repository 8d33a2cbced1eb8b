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
    # test gets a wineserver of its own in this namespace, under a /tmp of
    # its own (which keeps the X display's sockets), and the run's is left
    # alone.
    mkdir -p "$folder/x11" && mount --bind /tmp/.X11-unix "$folder/x11" &&
        mount -t tmpfs -o mode=1777 velkaris-test-tmp /tmp && mkdir /tmp/.X11-unix &&
        mount --bind "$folder/x11" /tmp/.X11-unix || exit 1
    mkdir -p "$folder/drive" "$folder/readonly/PROGRAM" || exit 1
    mount -t tmpfs -o size=1m,mode=0755 velkaris-test-drive "$folder/drive" || exit 1
    ln -sfn "$folder/drive" "$WINEPREFIX/dosdevices/t:" || exit 1
    printf 'stara pomoc' >"$target" && chmod a-w "$target" &&
        mount --bind "$target" "$target" && mount -o remount,bind,ro "$target" || exit 1
    "$@"
    status=$?
    /usr/lib/wine/wineserver -k 2>/dev/null
    rm -f "$WINEPREFIX/dosdevices/t:"
    umount "$target" "$folder/drive" "$folder/x11"
    rm -rf --one-file-system "$folder"
    exit $status
    ;;
*)
    echo "usage: $0 run <folder> <command...>" >&2
    exit 2
    ;;
esac
