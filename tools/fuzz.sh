#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz natively with clang and runs each
# for SECONDS (default 60) from a copy of its committed corpus, so that the
# corpus in the tree does not grow. Prints each target's executions and
# result; a crash, a leak or a sanitizer report fails the run.
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S tests/fuzz -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build $build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for corpus in tests/fuzz/corpus/*/; do
    target=$(basename "$corpus")
    cp -r "$corpus" "$work/$target"
    log=$build/$target.log
    result=passed
    # Crash files go to the build folder, where they can be replayed.
    "$build/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 \
        -artifact_prefix="$build/$target-" "$work/$target" >"$log" 2>&1 || result=FAILED
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    printf '%-16s %12s executions  %s\n' "$target" "${runs:-?}" "$result"
    if [ $result != passed ]; then
        tail -n 40 "$log"
        status=1
    fi
done
exit $status
