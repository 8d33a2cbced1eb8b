#!/usr/bin/env bash
# Runs the whole suite N times in a row from a clean build: build/ is removed
# once, then ./test.sh runs N times (the first run builds everything, each
# run makes its own Wine prefix and servers). Reports each run's result, wall
# time, the tests that failed and each test program's wall time; each run's
# output is kept in build-soak/run-K.log.
#
#   tools/soak-tests.sh 5
set -uo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
case "$runs" in
    '' | *[!0-9]* | 0) echo "usage: tools/soak-tests.sh N (N >= 1)" >&2; exit 2 ;;
esac

logs=build-soak
mkdir -p "$logs"
passed=0
summary=()
rm -rf build
for run in $(seq "$runs"); do
    log="$logs/run-$run.log"
    start=$(date +%s)
    ./test.sh >"$log" 2>&1
    status=$?
    seconds=$(($(date +%s) - start))
    # CTest lists the failed tests after "The following tests FAILED:".
    failed=$(sed -n '/The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\).*/\1/p' |
             tr '\n' ' ')
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        line="run $run: passed in ${seconds} s"
    else
        line="run $run: FAILED (exit $status) in ${seconds} s; failed tests: ${failed:-none listed, see $log}"
    fi
    echo "$line"
    summary+=("$line")
    tools/test-times.sh build/win64/ctest.log build/win32/ctest.log | sed 's/^/    /'
done

echo
echo "Soak summary: $passed of $runs runs passed"
printf '  %s\n' "${summary[@]}"
echo "$passed passed, $((runs - passed)) failed"
[ "$passed" -eq "$runs" ]
