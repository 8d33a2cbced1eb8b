#!/bin/sh
# Runs the 32-bit build's tests (ctest --preset win32, with any further
# arguments) as the product runs for its users: 32-bit programs on 64-bit
# Windows, here a 64-bit (WoW64) Wine prefix. With --check it only tells
# whether 32-bit Wine programs can run; with --run COMMAND... it runs that
# command where they can, in place of the tests (the benchmark's 32-bit part).
#
# A kernel built with IA32 emulation runs Wine's 32-bit loader itself (a
# 32-bit process starts in about 2 s). One without it cannot run 32-bit Linux
# programs; there the loader runs under qemu-user's i386 emulation (about a
# minute per process), registered in binfmt_misc. That entry goes into a
# binfmt_misc of a user namespace made for the phase: only the phase's
# processes see it, and it vanishes with the last of them, also when the
# phase fails or is killed. A machine-wide entry would make every 64-bit
# prefix on the machine set up its 32-bit side under emulation.
set -eu
script=$(readlink -f "$0")
cd "$(dirname "$script")/.."
qemu=/usr/bin/qemu-i386
loader=/usr/lib/wine/wine

# In PID and mount namespaces of their own, so that the phase's processes
# (Wine's, qemu's) end with it, also when it is killed.
contained="--pid --fork --kill-child --mount --mount-proc"

if [ "${1:-}" = --inside ]; then
    shift
    # i386 ELF executables and shared objects (e_type 2 or 3), matched as
    # qemu-user's own entries match them. No flags: the interpreter is opened
    # when a program starts, in this same file system.
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    if [ -n "${VELKARIS_I386_EMULATED:-}" ]; then
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
        printf '%s' ":velkaris-i386:M::$magic:$mask:$qemu:" >/proc/sys/fs/binfmt_misc/register
    fi
    if [ "${1:-}" = --check ]; then
        exec "$loader" --version
    fi
    if [ "${1:-}" = --run ]; then
        shift
        exec "$@"
    fi
    status=0
    ctest --preset win32 "$@" || status=$?
    # A run cut short must not leave the prefix's wineserver behind.
    WINEPREFIX="$PWD/build/win32/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
    exit $status
fi

# The first process of a user namespace whose maps its parent writes: it
# has no user there until they are written, and goes on once they are.
if [ "${1:-}" = --mapped ]; then
    shift
    until [ -n "$(cat /proc/self/uid_map)" ] && [ -n "$(cat /proc/self/gid_map)" ]; do sleep 0.05; done
    exec unshare $contained -- "$script" --inside "$@"
fi

# Root's emulated phase, as the first process of a PID namespace (so that
# all it starts ends with it): a user namespace that maps the machine's users
# to themselves, so that the binfmt_misc entry can be made there and the test
# run's Firebird server can still run as the user firebird. unshare maps more
# than one user only through newuidmap, which Debian ships apart (uidmap), so
# the maps are written here.
if [ "${1:-}" = --map-users ]; then
    shift
    unshare --user -- "$script" --mapped "$@" &
    namespace=$!
    own=$(readlink /proc/self/ns/user)
    while [ "$(readlink /proc/$namespace/ns/user)" = "$own" ]; do sleep 0.05; done
    echo '0 0 65536' >/proc/$namespace/uid_map
    echo '0 0 65536' >/proc/$namespace/gid_map
    wait $namespace
    exit
fi

[ -x "$loader" ] || { echo "wow64-phase: $loader is missing (package wine32:i386)" >&2; exit 1; }
# VELKARIS_I386_EMULATED=1 takes the emulated way on a kernel that needs none.
if [ -z "${VELKARIS_I386_EMULATED:-}" ] && "$loader" --version >/dev/null 2>&1; then
    if [ "$(id -u)" = 0 ]; then
        exec unshare $contained -- "$script" --inside "$@"
    fi
    exec unshare --user --map-current-user $contained -- "$script" --inside "$@"
fi
[ -x "$qemu" ] || { echo "wow64-phase: this kernel runs no 32-bit programs, and $qemu is missing (package qemu-user)" >&2; exit 1; }
# The kernel refuses a user namespace to a process in a chroot (and where
# user namespaces are switched off); the emulation is then never registered.
unshare --user true 2>/dev/null || {
    echo "wow64-phase: this kernel runs no 32-bit programs, and the emulation's binfmt_misc entry needs a user namespace of its own, which the kernel refuses here (a chroot, or user namespaces switched off)" >&2
    exit 1
}
export VELKARIS_I386_EMULATED=1
if [ "$(id -u)" = 0 ]; then
    exec unshare $contained -- "$script" --map-users "$@"
fi
# The binfmt_misc entry needs root in the namespace.
exec unshare --user --map-root-user $contained -- "$script" --inside "$@"
