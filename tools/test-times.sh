#!/bin/sh
# Prints the wall time of each test program that CTest ran, largest first,
# and their sum, from CTest's output in the given logs (a log of ./test.sh
# holds both phases' output):
#
#   tools/test-times.sh build/win64/ctest.log build/win32/ctest.log
#
# CTest reports each test as "N/M Test #K: NAME ....   Passed   T sec".
set -eu
[ $# -ge 1 ] || { echo "usage: tools/test-times.sh CTEST-LOG..." >&2; exit 2; }
for log in "$@"; do
    [ -r "$log" ] || continue
    phase=$(basename "$(dirname "$log")")
    sed -n "s/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) \.*[^0-9]*\([0-9][0-9.]*\) sec\$/\2 $phase \1/p" "$log"
done | sort -rn | awk '
    BEGIN { printf "%-10s %-7s %s\n", "seconds", "build", "test program" }
    { printf "%10.1f %-7s %s\n", $1, $2, $3; total += $1 }
    END { printf "%10.1f %-7s %s\n", total, "", "all test programs, one after another" }'
