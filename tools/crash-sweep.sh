#!/usr/bin/env bash
# The whole crash sweep: the installer ended at each of its changes in every
# flow -- a first installation and an update of each kind, and a removal that
# keeps or deletes the company database -- each ended run checked, then
# completed by the next run. ./test.sh sweeps the same flows among its
# tests; this runs the sweep alone and prints, per flow, how many points
# were ended and checked.
#
#   tools/crash-sweep.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh

ensure_packages
cmake --preset win64 >/dev/null
cmake --build --preset win64
ensure_display
trap 'stop_display' EXIT
run_contained ctest --preset win64 -R '^crash_sweep_tests$' --verbose |
    grep -v -e '^[0-9]*:   step ' -e 'FS volume label'
