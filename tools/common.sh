# Shared by run.sh and test.sh: the Debian packages the project needs, the
# two builds, and a display for Wine's windows.

packages="cmake ninja-build g++ zlib1g-dev g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
libz-mingw-w64-dev googletest wine64 xvfb xdotool imagemagick firebird3.0-server firebird3.0-utils locales
clang-14 libclang-rt-14-dev"

# What tools/release.sh needs: the product's build and the signing tool.
release_packages="cmake ninja-build g++ zlib1g-dev g++-mingw-w64-i686-posix libz-mingw-w64-dev osslsigncode"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The 32-bit tests' pieces: Wine's 32-bit side, and qemu-user to run it where
# the kernel cannot run 32-bit Linux programs. Without recommends: the
# recommended qemu-user-binfmt would register the emulation for the whole
# machine (see tests/wow64-phase.sh).
wow64_packages="qemu-user wine32:i386"

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
    without_starting_services as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
}

# Debian's Firebird server package starts the machine's own server when it
# is installed; a policy that lets no service start (invoke-rc.d's
# policy-rc.d, exit code 101) keeps it stopped for the length of the
# command. The tests run a private server of their own. The policy carries
# our mark, so that one left behind by a run killed part-way is known as
# ours: removed by the next run and reported by tools/check-leftovers.sh.
# A policy the machine already has is left as it is.
policy_rc=/usr/sbin/policy-rc.d
policy_mark="# velkaris test run: no service starts during the package step"

our_policy() {
    [ -e "$policy_rc" ] && grep -qxF "$policy_mark" "$policy_rc"
}

remove_our_policy() {
    if our_policy; then as_root rm -f "$policy_rc"; fi
}

without_starting_services() {
    remove_our_policy
    if [ -e "$policy_rc" ]; then
        "$@"
        return
    fi
    local traps
    traps=$(trap -p EXIT INT TERM HUP)
    trap remove_our_policy EXIT
    trap 'remove_our_policy; exit 130' INT TERM HUP
    printf '#!/bin/sh\n%s\nexit 101\n' "$policy_mark" | as_root tee "$policy_rc" >/dev/null
    as_root chmod 755 "$policy_rc"
    local status=0
    "$@" || status=$?
    remove_our_policy
    trap - EXIT INT TERM HUP
    eval "$traps"
    return $status
}

# The package also enables its service at boot. Where systemd runs the
# machine, a server package installed here is disabled again; elsewhere
# nothing starts it.
firebird_service=firebird3.0.service
disable_installed_service() {
    [ -d /run/systemd/system ] || return 0
    as_root systemctl disable --quiet "$firebird_service"
}

ensure_packages() {
    remove_our_policy
    local had_server=0
    dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q 'install ok installed' && had_server=1
    install_missing $packages
    if [ $had_server -eq 0 ]; then disable_installed_service; fi
}

# The Polish locale of the Wine processes that run.sh and the benchmark start
# (tools/polish-locale.sh); the tests keep one in each build folder.
polish_locale=build/locale
ensure_polish_locale() {
    tools/polish-locale.sh "$polish_locale"
}

ensure_wow64_packages() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        as_root dpkg --add-architecture i386
    fi
    install_missing $wow64_packages
}

build_both() {
    cmake --preset win32 >/dev/null
    cmake --build --preset win32
    cmake --preset win64 >/dev/null
    cmake --build --preset win64
}

# Starts a virtual display when there is none; stop_display ends it.
xvfb_pid=""
ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    # It ends with this shell, also when the shell is killed.
    setpriv --pdeathsig KILL Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && return 0
        sleep 0.1
    done
    echo "Xvfb did not start" >&2
    return 1
}

stop_display() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}

# How many test programs CTest runs side by side: one per core the run may
# use (taskset counts), at least two. Each program waits on Wine far more
# than it computes.
test_jobs() {
    local cores
    cores=$(nproc)
    [ "$cores" -ge 2 ] && echo "$cores" || echo 2
}

# Runs a command as test.sh runs the suite: as root, in a PID namespace and
# a mount namespace of its own, so that every process and mount of the run
# ends with it, also when it is killed (the namespace's first process takes
# the rest with it, and ends when unshare itself is killed). Elsewhere the
# command runs as it is.
run_contained() {
    if [ "$(id -u)" -ne 0 ]; then
        "$@"
        return
    fi
    unshare --pid --fork --kill-child --mount --mount-proc --propagation private -- "$@"
}

# The test run's Firebird server ends with its CTest fixture; this ends it
# (and its helper) too when CTest itself was stopped before the fixture's end.
stop_test_firebird() {
    local build helper
    for build in build/win64 build/win32; do
        helper=$build/host/fb_bridge_helper
        if [ -x "$helper" ]; then "$helper" stop $build/firebird-server || true; fi
    done
}

# Wine's settings; its programs also want LC_ALL=pl_PL.UTF-8 (code page
# 1250) from the checkout's own locale folder, given per command so that the
# calling shell keeps its own locale.
wine_env() {
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
}

in_polish() {
    env LOCPATH="$PWD/$polish_locale" LC_ALL=pl_PL.UTF-8 "$@"
}

wine64() {
    in_polish /usr/lib/wine/wine64 "$@"
}
