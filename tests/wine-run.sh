#!/bin/sh
# Runs one Windows test program under Wine, through the loader named in
# VELKARIS_WINE (the 64-bit one unless told). The caller (CTest, through the
# test environment) names the throw-away prefix in WINEPREFIX.
#
# The program's output goes through a file: Wine's own helper processes
# (services, the desktop) outlive the program and inherit its output, and a
# pipe they hold would keep CTest waiting for an end that never comes.
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
export WINEDEBUG=-all LC_ALL=pl_PL.UTF-8
# VELKARIS_NATIVE_FIRST names libraries that Wine is to take from the disk
# before its own builtin ones, as Windows would.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d${VELKARIS_NATIVE_FIRST:+;$VELKARIS_NATIVE_FIRST=n,b}"
log=$(mktemp) || exit 1
"${VELKARIS_WINE:-/usr/lib/wine/wine64}" "$@" >"$log" 2>&1 </dev/null
status=$?
cat "$log"
rm -f "$log"
exit $status
