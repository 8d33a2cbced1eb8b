#!/bin/sh
# Test fixture: "setup" makes a fresh Wine prefix and keeps one wineserver
# alive for the run; "cleanup" ends it.
set -e
: "${WINEPREFIX:?}"
export WINEDEBUG=-all LC_ALL=pl_PL.UTF-8
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
case "$1" in
setup)
    [ -n "${WINEPREFIX#/}" ] || exit 1
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
    /usr/lib/wine/wineserver -p >/dev/null 2>&1 </dev/null
    ;;
cleanup)
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    ;;
esac
