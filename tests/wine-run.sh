#!/bin/sh
# Runs one Windows test program under Wine, through the loader named in
# VELKARIS_WINE (the 64-bit one unless told). The caller (CTest, through the
# test environment) names the throw-away prefix in WINEPREFIX and the run's
# Polish locale folder in LOCPATH.
#
# The program's output goes through a file: Wine's own helper processes
# (services, the desktop) outlive the program and inherit its output, and a
# pipe they hold would keep CTest waiting for an end that never comes. The
# file is followed while the program runs, so that a program that CTest
# ends at its time limit has shown everything it printed until then.
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}" "${LOCPATH:?LOCPATH must name the run's Polish locale folder}"
export WINEDEBUG=-all LC_ALL=pl_PL.UTF-8
# VELKARIS_NATIVE_FIRST names libraries that Wine is to take from the disk
# before its own builtin ones, as Windows would.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d${VELKARIS_NATIVE_FIRST:+;$VELKARIS_NATIVE_FIRST=n,b}"
log=$(mktemp "${WINEPREFIX%/*}/wine-run.XXXXXX") || exit 1
"${VELKARIS_WINE:-/usr/lib/wine/wine64}" "$@" >"$log" 2>&1 </dev/null &
program=$!
# tail reads the file to its end once more after the program has ended.
tail -n +1 -s 0.2 -f --pid=$program "$log" &
follower=$!
wait $program
status=$?
wait $follower
rm -f "$log"
exit $status
