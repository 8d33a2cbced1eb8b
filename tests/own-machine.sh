#!/bin/sh
# Runs one test program on a machine of its own, so that CTest can run the
# programs side by side: a copy of the run's Wine prefix (made once by the
# wine fixture, tests/wine-prefix.sh), its own wineserver, X display and
# scratch folder. Whatever one program installs, records, shows or leaves in
# its temporary folders no other program sees.
#
#   own-machine.sh <name> <command...>
#
# The machine lives in <build>/machines/<name>-XXXXXX and is removed when the
# command ends; a run killed part-way leaves it to the next run's fixture,
# which removes every machine.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the run's prefix}"
name=${1:?the name of the test program}
shift
template=$WINEPREFIX
machines=${template%/*}/machines
mkdir -p "$machines" || exit 1
machine=$(mktemp -d "$machines/$name-XXXXXX") || exit 1
# The run's Firebird server, another user, reads and writes the databases
# that the tests lay down in the scratch folder.
chmod 755 "$machine"
prefix=$machine/prefix
mkdir "$machine/scratch" || exit 1

# The system folders hold over a gigabyte of Wine's libraries, which Wine
# and the tests only read: they are linked, everything else is copied. A file
# linked there and changed in place would change it for every machine of the
# run, so the run fails if one was (checked at the end).
shared="system32 syswow64 winsxs"
mkdir -p "$prefix/drive_c/windows" || exit 1
(cd "$template" && find . -mindepth 1 -maxdepth 1 ! -name drive_c -exec cp -a -t "$prefix" {} +) &&
    (cd "$template/drive_c" && find . -mindepth 1 -maxdepth 1 ! -name windows -exec cp -a -t "$prefix/drive_c" {} +) &&
    (cd "$template/drive_c/windows" &&
        find . -mindepth 1 -maxdepth 1 ! -name system32 ! -name syswow64 ! -name winsxs \
            -exec cp -a -t "$prefix/drive_c/windows" {} +) || exit 1
for folder in $shared; do
    [ ! -d "$template/drive_c/windows/$folder" ] || cp -al "$template/drive_c/windows/$folder" "$prefix/drive_c/windows/" ||
        exit 1
done
touch "$machine/started"

display_log=$machine/display
# The display ends with this script, also when the script is killed.
setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_log" >/dev/null 2>&1 &
xvfb=$!
# Xvfb writes the display's number once it takes connections; a busy
# machine gets half a minute.
for _ in $(seq 600); do
    grep -q '^[0-9][0-9]*$' "$display_log" 2>/dev/null && break
    kill -0 $xvfb 2>/dev/null || break
    sleep 0.05
done
if ! grep -q '^[0-9][0-9]*$' "$display_log" 2>/dev/null; then
    echo "own-machine: Xvfb gave no display within 30 s" >&2
    kill $xvfb 2>/dev/null
    rm -rf "$machine"
    exit 1
fi

export WINEPREFIX="$prefix" DISPLAY=":$(cat "$display_log")"
export VELKARIS_TEST_SCRATCH="Z:$(printf '%s' "$machine/scratch" | tr / '\\')"
# One wineserver for all of the program's Wine processes, as on a machine.
/usr/lib/wine/wineserver -p >/dev/null 2>&1 </dev/null
"$@"
status=$?
/usr/lib/wine/wineserver -k 2>/dev/null
/usr/lib/wine/wineserver -w 2>/dev/null
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
changed=$(cd "$prefix/drive_c/windows" && find $shared -type f -links +1 -newer "$machine/started" 2>/dev/null | head -5)
if [ -n "$changed" ]; then
    echo "own-machine: $name changed files of the shared system folders in place:" $changed >&2
    status=1
fi
rm -rf "$machine"
exit $status
