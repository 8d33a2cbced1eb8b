#!/usr/bin/env bash
# The benchmarks, on the full-size demonstration payload. For the win64 build
# (build/win64, with its variant velkaris-setup-full.exe, which carries the
# full payload), under Wine:
#   - the peer: the same payload files in an NSIS installer of the same
#     format (x86_64, zlib, one stream per file, silent), made here with
#     makensis, installed into a fresh folder, best of 5, less an empty NSIS
#     installer's run: its extraction;
#   - extract_bench: the installer's extraction of every payload row against
#     the floor of the payload's format (zlib's uncompress and one WriteFile
#     per file) and against the peer, and the installer's peak private bytes
#     above the figure before, for the payload and for a generated 512 MiB
#     row;
#   - install_bench: whole installations of the test and the server kind and
#     their removals, worked through the window by the tests' driver.
# For the shipped win32 build (build/bench32, optimised as shipped) the
# extraction part and the NSIS peer's x86 stub, run where the 32-bit phase
# runs its programs (tests/wow64-phase.sh --run): natively where the kernel
# runs 32-bit programs; under the phase's own emulation where it does not,
# and there only completion and memory count (one round, no peer).
#
# It prints figures and the targets beside them; a missed target is not a
# failure. It fails only when a build or a run breaks.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh

wine_path() { local p; p=$(realpath "$1"); printf 'Z:%s' "${p//\//\\}"; }

# extraction <build folder> <installer> <peer seconds> <runner...>: the
# extraction benchmark of a build (one untimed round where bench_emulated is
# set).
extraction() {
    local build=$1 setup=$2 peer=$3 work="$1/bench-work"
    shift 3
    rm -rf "$work" && mkdir -p "$work"
    "$@" "$build/bench/extract_bench.exe" "$(wine_path "$setup")" "$(wine_path "$work")" \
        "$(wine_path "$build/bench/bench_large_row.dll")" "$peer" ${bench_emulated:+emulated}
    rm -rf "$work"
}

# nsis_script <target> <output> [payload folder]: a silent NSIS installer
# for the target (amd64-unicode, x86-unicode) of every file in the folder
# (none without one), zlib, one stream per file.
nsis_script() {
    echo "Target $1"
    shift
    echo 'SetCompressor /FINAL zlib'
    echo 'SilentInstall silent'
    echo 'RequestExecutionLevel user'
    echo "OutFile \"$1\""
    echo 'InstallDir "$TEMP\peer"'
    echo 'Section'
    echo 'SetOutPath "$INSTDIR"'
    if [ -n "${2:-}" ]; then
        for f in "$2"/*; do echo "File \"$f\""; done
    fi
    echo 'SectionEnd'
}

# best_of_5 <installer.exe> <folder> <runner...>: the shortest of five silent
# installs into the fresh folder, in seconds of wall time.
best_of_5() {
    local best="" start end installer=$1 folder=$2
    shift 2
    for _ in 1 2 3 4 5; do
        rm -rf "$folder"
        start=$(date +%s.%N)
        "$@" "$installer" /S /D="$(wine_path "$(dirname "$folder")")\\$(basename "$folder")" || return 1
        end=$(date +%s.%N)
        best=$(echo "$start $end ${best:-1e9}" | awk '{ d = $2 - $1; print (d < $3 ? d : $3) }')
    done
    rm -rf "$folder"
    echo "$best"
}

# peer_extraction <build folder> <payload folder> <NSIS target> <runner...>:
# the NSIS peer's extraction, in seconds.
peer_extraction() {
    local peer="$PWD/$1/nsis-peer" payload=$2 target=$3 full empty
    shift 3
    rm -rf "$peer" && mkdir -p "$peer"
    # makensis takes relative paths from the script's folder.
    nsis_script "$target" "$peer/full.exe" "$(realpath "$payload")" > "$peer/full.nsi"
    nsis_script "$target" "$peer/empty.exe" > "$peer/empty.nsi"
    makensis -V1 "$peer/full.nsi" >/dev/null || return 1
    makensis -V1 "$peer/empty.nsi" >/dev/null || return 1
    full=$(best_of_5 "$peer/full.exe" "$peer/installed" "$@") || return 1
    empty=$(best_of_5 "$peer/empty.exe" "$peer/installed" "$@") || return 1
    echo "NSIS peer ($target), silent install, best of 5: full $full s, empty $empty s" >&2
    rm -rf "$peer"
    echo "$full $empty" | awk '{ printf "%.3f", $1 - $2 }'
}

# The 32-bit part, run by tests/wow64-phase.sh where 32-bit Wine programs run:
#   bench/extract.sh --win32 <build folder> <payload folder> [1 when emulated]
if [ "${1:-}" = --win32 ]; then
    build32=$2
    bench_emulated=${4:-}
    wine_env
    export WINEPREFIX="$PWD/$build32/bench-prefix"
    rm -rf "$WINEPREFIX"
    wine64 wineboot -i >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
    /usr/lib/wine/wineserver -p
    trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
    peer=0
    if [ -n "$bench_emulated" ]; then
        echo "emulated (qemu-user): times are not the installer's; completion and memory count"
        echo "NSIS peer (x86-unicode): not run under emulation"
    else
        peer=$(peer_extraction "$build32" "$3" x86-unicode in_polish /usr/lib/wine/wine)
        echo "NSIS peer's extraction (x86 stub, full less empty): $peer s"
    fi
    extraction "$build32" "$build32/velkaris-setup.exe" "$peer" in_polish /usr/lib/wine/wine
    exit
fi

ensure_packages
install_missing nsis
ensure_polish_locale
echo "commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)$(git diff --quiet HEAD 2>/dev/null || echo ' (with changes)')," \
     "$(nproc) cores, $(/usr/lib/wine/wine64 --version)"

build=build/win64
setup="$build/variants/velkaris-setup-full.exe"
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target velkaris-setup-full extract_bench bench_large_row install_bench >/dev/null

ensure_display
wine_env
export WINEPREFIX="$PWD/$build/bench-prefix"
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; stop_display' EXIT
[ -d "$WINEPREFIX" ] || wine64 wineboot -i >/dev/null 2>&1
# One wineserver for the whole run, so that no timed start pays for its own.
/usr/lib/wine/wineserver -p

echo
echo "== win64 build =="
grep -m1 'model name' /proc/cpuinfo | sed 's/.*: /processor: /'
peer=$(peer_extraction "$build" "$build/tests/install/demo-full" amd64-unicode wine64)
echo "NSIS peer's extraction (full less empty): $peer s"
extraction "$build" "$setup" "$peer" wine64
# Wine's note on the volume label of Z: is no figure.
wine64 "$build/bench/install_bench.exe" "$(wine_path "$setup")" 2> >(grep -v 'FS volume label' >&2)

echo
echo "== win32 build =="
if ! tests/wow64-phase.sh --check >/dev/null 2>&1; then
    echo "skipped: 32-bit Wine programs cannot run here (tests/wow64-phase.sh: wine32:i386, or qemu-user where the kernel runs no 32-bit programs)"
    exit 0
fi
build32=build/bench32
cmake -S . -B "$build32" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=MinSizeRel \
      -DVELKARIS_TESTS=ON -DVELKARIS_DEMO_PAYLOAD=full >/dev/null
cmake --build "$build32" -j2 --target velkaris-setup extract_bench bench_large_row >/dev/null
emulated=""
if [ -n "${VELKARIS_I386_EMULATED:-}" ] || ! /usr/lib/wine/wine --version >/dev/null 2>&1; then emulated=1; fi
tests/wow64-phase.sh --run bench/extract.sh --win32 "$build32" "$build/tests/install/demo-full" $emulated
