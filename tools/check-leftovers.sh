#!/usr/bin/env bash
# Prints whatever a test run of this checkout left on the machine and exits
# non-zero when there is anything: mounts of its build tree or of the test
# drive, processes of the run (Wine and its wineserver, the Firebird server,
# the bridge helper, Xvfb), our package-step policy (policy-rc.d), and the
# Firebird server's service enabled at boot where systemd runs.
#
# A run's processes are those whose environment carries its mark,
# VELKARIS_RUN=<mark> (test.sh gives every process of its run one); without
# a mark, those that name this checkout's build tree in their prefix, server
# root or program. Processes that are still ending get a few seconds
# (VELKARIS_SETTLE_SECONDS, 10 unless told).
#
# VELKARIS_FIREBIRD_SERVICE_OWN=1 says the service was enabled before the
# run: the machine's own, not a leftover.
script=$(readlink -f "$0")
build=$(dirname "$(dirname "$script")")/build
. "$(dirname "$script")/common.sh"
mark=${VELKARIS_RUN:-}
# This check is no process of the run: it looks from a clean environment.
if [ -n "$mark" ]; then
    exec env -u VELKARIS_RUN VELKARIS_CHECKED_RUN="$mark" "$script" "$@"
fi
mark=${VELKARIS_CHECKED_RUN:-}
settle_seconds=${VELKARIS_SETTLE_SECONDS:-10}

# The checker's own line of ancestors carries the mark, and is no leftover.
ancestors=" "
pid=$$
while [ "$pid" -gt 1 ] 2>/dev/null; do
    ancestors="$ancestors$pid "
    pid=$(awk '{ sub(/.*\) /, ""); print $2 }' "/proc/$pid/stat" 2>/dev/null) || break
done

is_runs() {
    if [ -n "$mark" ]; then
        tr "\\0" "\\n" 2>/dev/null <"/proc/$1/environ" | grep -qxF "VELKARIS_RUN=$mark"
        return
    fi
    tr "\\0" "\\n" 2>/dev/null <"/proc/$1/environ" | grep -qE "^(WINEPREFIX|FIREBIRD)=$build/" && return 0
    case "$(readlink "/proc/$1/exe" 2>/dev/null)" in "$build"/*) return 0 ;; esac
    return 1
}

processes() {
    for dir in /proc/[0-9]*; do
        pid=${dir#/proc/}
        case "$ancestors" in *" $pid "*) continue ;; esac
        if is_runs "$pid"; then
            printf 'process %s: %s\n' "$pid" "$(tr "\\0" " " 2>/dev/null <"$dir/cmdline")"
        fi
    done
}

left=$(processes)
waited=0
while [ -n "$left" ] && [ $waited -lt $settle_seconds ]; do
    sleep 1
    waited=$((waited + 1))
    left=$(processes)
done

mounts=$(awk -v build="$build/" '
    { split($0, halves, " - "); split(halves[2], after, " ") }
    index($5, build) == 1 || after[2] == "velkaris-test-drive" { print "mount: " $5 " (" after[1] " " after[2] ")" }
' /proc/self/mountinfo)
[ -n "$mounts" ] && left="${left:+$left
}$mounts"

if our_policy; then
    left="${left:+$left
}file: $policy_rc (the package step's policy)"
fi

if [ -d /run/systemd/system ] && [ "${VELKARIS_FIREBIRD_SERVICE_OWN:-}" != 1 ] &&
    systemctl is-enabled --quiet "$firebird_service" 2>/dev/null; then
    left="${left:+$left
}service: $firebird_service is enabled at boot"
fi

if [ -n "$left" ]; then
    echo "Left behind by the test run:"
    echo "$left"
    exit 1
fi
echo "Nothing of the test run is left on the machine."
