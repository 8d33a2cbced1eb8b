#!/usr/bin/env bash
# Installs what is missing, builds both presets and runs every test under Wine:
# first the 64-bit build's tests, then the 32-bit phase, which runs the
# shipped 32-bit installer and the tests of what its 32-bit code does
# differently under 32-bit Wine in a 64-bit (WoW64) prefix.
#
# In CI (CI=true) a missing piece of the 32-bit phase is a failure; elsewhere
# the phase is skipped with a notice.
set -euo pipefail
cd "$(dirname "$0")"
. tools/common.sh
run_started=$SECONDS
# Every process of the run carries this mark: tools/check-leftovers.sh looks
# for it at the end.
export VELKARIS_RUN="test.sh-$$-$(date +%s)"

service_enabled_before=0
[ -d /run/systemd/system ] && systemctl is-enabled --quiet firebird3.0.service 2>/dev/null && service_enabled_before=1
ensure_packages
# The release test signs with osslsigncode and makes its key with openssl.
install_missing $release_packages openssl
wow64_ready=1
ensure_wow64_packages && tests/wow64-phase.sh --check >/dev/null || wow64_ready=0
# The package steps are over: whatever they changed, the locale of the run's
# Wine processes is its own (tools/polish-locale.sh, in each build folder).
build_both
tools/check-product.sh build/win32/velkaris-setup.exe
# The readers of outside input, fuzzed natively a few seconds each.
tools/fuzz.sh 5
ensure_display
trap 'stop_test_firebird; stop_display' EXIT
# Each phase's CTest output is kept, for the table of the programs' times
# that ends the run, also a failed one.
logs="build/win64/ctest.log build/win32/ctest.log"
rm -f $logs
times() {
    echo
    echo "Wall time of each test program:"
    tools/test-times.sh $logs
}
status=0
jobs=$(test_jobs)
echo "Test programs side by side: $jobs"
run_contained ctest --preset win64 -j "$jobs" 2>&1 | tee build/win64/ctest.log || status=$?
if [ $status -ne 0 ]; then
    times
    exit $status
fi

if [ $wow64_ready -eq 0 ]; then
    if [ "${CI:-}" = true ]; then
        echo "The 32-bit phase cannot run here (the reason is above)." >&2
        exit 1
    fi
    echo "NOTICE: the 32-bit phase is SKIPPED: 32-bit Wine programs cannot run here (the reason is above; see tests/wow64-phase.sh)."
else
    phase_started=$SECONDS
    tests/wow64-phase.sh -j "$jobs" 2>&1 | tee build/win32/ctest.log || status=$?
    echo "32-bit phase: $((SECONDS - phase_started)) s"
fi
times
echo "Whole run: $((SECONDS - run_started)) s"
[ $status -eq 0 ] || exit $status
stop_test_firebird
stop_display
VELKARIS_FIREBIRD_SERVICE_OWN=$service_enabled_before tools/check-leftovers.sh
