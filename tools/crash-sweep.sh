#!/usr/bin/env bash
# The whole crash sweep: the installer ended at each of its changes in every
# flow -- a first installation and an update of each kind, an update that
# changes the kind, an installation beside the recorded one, the server
# kind's Firebird step against the run's own Firebird server, and removals
# (keeping or deleting the company database, a client workstation's, one run
# again after a removal ended part-way) -- each ended run checked, then
# completed by the next run. ./test.sh sweeps the same flows among its
# tests, in the entries crash_sweep_*; this runs those entries alone and
# prints, per flow, how many points were ended and checked.
#
#   tools/crash-sweep.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh

ensure_packages
cmake --preset win64 >/dev/null
cmake --build --preset win64
ensure_display
trap 'stop_test_firebird; stop_display' EXIT
run_contained ctest --preset win64 -R '^crash_sweep_' -j "$(test_jobs)" --verbose |
    grep -v -e '^[0-9]*:   step ' -e 'FS volume label'
