#!/bin/sh
# Test fixture: "setup" makes a fresh Wine prefix, which each test program
# gets a copy of (tests/own-machine.sh); "cleanup" removes the copies that
# a killed program left. When the tests run through the 32-bit
# loader (VELKARIS_WINE), the prefix must get its 32-bit side as well, which
# on a machine that cannot run 32-bit Linux programs needs the emulation
# that tests/wow64-phase.sh sets up.
#
# As the run's first fixture, "setup" first checks what every later test
# needs: the Polish locale (made in LOCPATH when it is not there), the
# display, Wine, the run's Firebird server's programs, and then that Wine
# can make a file whose name has a Polish letter. Whatever is missing stops
# the run at once, with one line that names it and what makes it.
set -e
: "${WINEPREFIX:?}" "${LOCPATH:?LOCPATH must name the run's Polish locale folder}"
export WINEDEBUG=-all LC_ALL=pl_PL.UTF-8
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
loader=${VELKARIS_WINE:-/usr/lib/wine/wine64}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# The test programs' own machines (tests/own-machine.sh), a killed run's too.
machines=${WINEPREFIX%/*}/machines

missing() {
    echo "missing: $1; $2" >&2
    exit 1
}

check_machine() {
    "$source_dir/tools/polish-locale.sh" "$LOCPATH" || exit 1
    [ -x /usr/lib/wine/wine64 ] || missing "64-bit Wine (/usr/lib/wine/wine64)" "make it with: apt-get install wine64"
    command -v xdotool >/dev/null || missing "xdotool" "make it with: apt-get install xdotool"
    xdotool getdisplaygeometry >/dev/null 2>&1 ||
        missing "an X display (DISPLAY=${DISPLAY:-}, none answers)" "./test.sh starts one with Xvfb (apt-get install xvfb)"
    for file in /usr/sbin/firebird:firebird3.0-server /usr/bin/isql-fb:firebird3.0-utils \
        /usr/bin/gsec:firebird3.0-utils /usr/lib/x86_64-linux-gnu/libfbclient.so.2:libfbclient2; do
        [ -e "${file%%:*}" ] || missing "the test server's ${file%%:*}" "make it with: apt-get install ${file#*:}"
    done
}

# Wine makes a folder named with Polish letters where the host sees it under
# its UTF-8 name: the file names of every later test come through.
check_polish_names() {
    polish='Zażółć gęślą jaźń'
    rm -rf "$WINEPREFIX/drive_c/$polish"
    /usr/lib/wine/wine64 cmd /c mkdir "C:\\$polish" >/dev/null 2>&1 </dev/null || true
    [ -d "$WINEPREFIX/drive_c/$polish" ] ||
        missing "Wine cannot make a file named with a Polish letter (C:\\$polish) under LC_ALL=pl_PL.UTF-8 LOCPATH=$LOCPATH" \
            "check that locale charmap says UTF-8 there"
    rmdir "$WINEPREFIX/drive_c/$polish"
}

# No waits for what is not there. On a bare X server Wine waits for a window
# manager each time a managed window is hidden (two seconds for every box
# answered), so the prefix's windows are unmanaged. A program that crashes
# would sit in Wine's debugger, whose crash window waits for a click until
# the test's time limit: with no debugger named (both registry views, for
# 32-bit programs too) the crash ends the program at once, and Wine prints
# the faulting address.
quiet_prefix() {
    settings="$WINEPREFIX/test-settings.reg"
    printf '%s\r\n' 'REGEDIT4' '' \
        '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"Managed"="N"' '' \
        '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]' '"Debugger"=""' '' \
        '[HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug]' '"Debugger"=""' \
        >"$settings"
    /usr/lib/wine/wine64 regedit /S "$(/usr/lib/wine/wine64 winepath -w "$settings" 2>/dev/null)" >/dev/null 2>&1
    rm -f "$settings"
    /usr/lib/wine/wineserver -w
    grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" || { echo "the test prefix's windows are still managed" >&2; exit 1; }
    [ "$(grep -c '^"Debugger"=""' "$WINEPREFIX/system.reg")" -eq 2 ] ||
        { echo "the test prefix still names a debugger for crashes" >&2; exit 1; }
}

case "$1" in
setup)
    [ -n "${WINEPREFIX#/}" ] || exit 1
    check_machine
    if ! "$loader" --version >/dev/null 2>&1; then
        echo "$loader does not run here: 32-bit Wine needs wine32:i386, and on a machine that cannot run" >&2
        echo "32-bit Linux programs the emulation of tests/wow64-phase.sh, which runs these tests" >&2
        exit 1
    fi
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$machines"
    /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
    quiet_prefix
    if [ "$loader" != /usr/lib/wine/wine64 ] && [ ! -e "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
        echo "the prefix has no 32-bit side (drive_c/windows/syswow64)" >&2
        exit 1
    fi
    check_polish_names
    # The test programs run on copies of this prefix (tests/own-machine.sh):
    # its wineserver has ended, and with it everything is on the disk.
    /usr/lib/wine/wineserver -w
    ;;
cleanup)
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$machines"
    ;;
esac
