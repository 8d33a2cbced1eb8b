#!/usr/bin/env bash
# A run killed with SIGKILL part-way leaves nothing on the machine. Two small
# runs, each started as test.sh starts the suite (run_contained), are killed
# in the middle of their work, and tools/check-leftovers.sh must then find
# nothing of them:
#   real-server      the helper, its Firebird server and an installation of
#                    the real installer talking to it through the bridge;
#   prepared-drives  the prepared-drives cases, their tmpfs and read-only
#                    bind mount in place and the installer running.
# Each run has its own mark, Wine prefix and server directory, so that the
# suite's own run, prefix and server are left alone.
#
#   killed-run.sh <build> <SYSDBA password> <real_server_tests.exe> <install_process_tests.exe>
set -u
source_dir=$(cd "$(dirname "$0")/.." && pwd)
. "$source_dir/tools/common.sh"
build=${1:?the build directory}
password=${2:?the SYSDBA password}
real_server_tests=${3:?}
install_process_tests=${4:?}
scratch=$build/killed-run
# Seconds a run may take to reach the state it is killed in: well inside
# CTest's limit, so that a run that never gets there says so with its log.
state_wait_s=300

rm -rf "$scratch"
mkdir -p "$scratch/firebird-server" "$build/firebird-server"
export WINEPREFIX=$scratch/wineprefix LOCPATH=$build/locale

# A process of the run that is `mark`ed, for which `test` holds.
run_process() {
    local mark=$1 test=$2
    for dir in /proc/[0-9]*; do
        tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -qxF "VELKARIS_RUN=$mark" || continue
        $test "$dir" && return 0
    done
    return 1
}
# A Windows process of the run (its command line a Windows path, quoted
# when the checkout's path has a space: the installer, or Wine's own services
# that it starts) running where the test drive is mounted: a prepared-drives
# case is under way.
windows_process_on_drive() {
    tr '\0' ' ' 2>/dev/null <"$1/cmdline" | grep -q '^"\?[A-Za-z]:\\' &&
        grep -q ' velkaris-test-drive ' "$1/mountinfo" 2>/dev/null
}
drive_case_under_way() { run_process "$1" windows_process_on_drive; }
installer_reached_server() {
    grep -q 'isc_service_attach' "$scratch/firebird-server/bridge.log" 2>/dev/null
}

# killed <case> <state check> <command...>: runs the command contained,
# waits until the state holds, kills the run, and checks for leftovers.
failures=0
killed() {
    local name=$1 state=$2
    shift 2
    local mark="killed-run-$name-$$"
    VELKARIS_RUN=$mark run_contained "$@" >"$scratch/$name.log" 2>&1 &
    local run=$!
    local started=$SECONDS
    until $state "$mark"; do
        if ! kill -0 $run 2>/dev/null || [ $((SECONDS - started)) -ge $state_wait_s ]; then
            echo "FAIL $name: the run did not reach the state to be killed in within ${state_wait_s} s" \
                "($(kill -0 $run 2>/dev/null && echo 'it still runs' || echo 'it had ended'); the end of its log follows)"
            tail -n 20 "$scratch/$name.log"
            kill -KILL "$(pgrep -P $run -x unshare || echo $run)" 2>/dev/null
            wait $run
            failures=$((failures + 1))
            return
        fi
        sleep 1
    done
    local waited=$((SECONDS - started))
    # The check sees the run while it lives, or finding nothing would prove nothing.
    if VELKARIS_RUN=$mark VELKARIS_SETTLE_SECONDS=0 "$source_dir/tools/check-leftovers.sh" >/dev/null; then
        echo "FAIL $name: tools/check-leftovers.sh does not see the running run" \
            "($(kill -0 $run 2>/dev/null && echo 'it still runs' || echo 'it had ended'); the end of its log follows)"
        tail -n 20 "$scratch/$name.log"
        failures=$((failures + 1))
    fi
    # The run's top process, the one that holds its namespaces.
    kill -KILL "$(pgrep -P $run -x unshare || echo $run)"
    wait $run 2>/dev/null
    echo "$name: killed after ${waited} s"
    if ! VELKARIS_RUN=$mark "$source_dir/tools/check-leftovers.sh"; then
        echo "FAIL $name: the killed run left something behind"
        failures=$((failures + 1))
    fi
}

# The prefix both runs use, made in a contained run of its own that ends.
run_contained sh -c '"$1"/tests/wine-prefix.sh setup && "$1"/tests/wine-prefix.sh cleanup' - "$source_dir" ||
    { echo "FAIL: no Wine prefix for the killed runs"; exit 1; }

# The server directory the test program knows is this run's own inside its
# mount namespace; the suite's stays as it is outside.
in_server_case() {
    mount --bind "$scratch/firebird-server" "$build/firebird-server" &&
        "$build/host/fb_bridge_helper" start "$build/firebird-server" "$password" &&
        GTEST_FILTER='RealServerInstallation.*:*/RealServerNextRun.*' "$source_dir/tests/wine-run.sh" "$real_server_tests"
}
export -f in_server_case
export scratch build password source_dir real_server_tests
killed real-server installer_reached_server bash -c in_server_case

# The folder the test program knows; the suite's own prepared-drives test
# does not run beside this one. The cases take seconds, and a scan of the
# machine's processes can take as long: so the run's wineserver is made to
# stay, and with it Wine's own services on the drive, and the run then waits,
# its mounts in place, until it is killed. It cannot end between the moment
# it is seen at work and the checks, and a scan cannot miss it.
killed prepared-drives drive_case_under_way env GTEST_FILTER='InstallOnPreparedDrives.*:*/TargetsOnPreparedDrives.*' \
    "$source_dir/tests/install/test-drives.sh" run "$build/test-drives" \
    sh -c '/usr/lib/wine/wineserver -p && "$1" "$2"; exec sleep 900' - "$source_dir/tests/wine-run.sh" "$install_process_tests"

rm -rf "$build/test-drives"
[ $failures -eq 0 ] || exit 1
rm -rf "$scratch"
