#!/bin/sh
# Test fixture: "setup" makes a fresh Wine prefix and keeps one wineserver
# alive for the run; "cleanup" ends it. When the tests run through the 32-bit
# loader (VELKARIS_WINE), the prefix must get its 32-bit side as well, which
# on a machine that cannot run 32-bit Linux programs needs the emulation
# that tests/wow64-phase.sh sets up.
set -e
: "${WINEPREFIX:?}"
export WINEDEBUG=-all LC_ALL=pl_PL.UTF-8
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
loader=${VELKARIS_WINE:-/usr/lib/wine/wine64}
case "$1" in
setup)
    [ -n "${WINEPREFIX#/}" ] || exit 1
    if ! "$loader" --version >/dev/null 2>&1; then
        echo "$loader does not run here: 32-bit Wine needs wine32:i386, and on a machine that cannot run" >&2
        echo "32-bit Linux programs the emulation of tests/wow64-phase.sh, which runs these tests" >&2
        exit 1
    fi
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
    if [ "$loader" != /usr/lib/wine/wine64 ] && [ ! -e "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
        echo "the prefix has no 32-bit side (drive_c/windows/syswow64)" >&2
        exit 1
    fi
    /usr/lib/wine/wineserver -p >/dev/null 2>&1 </dev/null
    ;;
cleanup)
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    ;;
esac
