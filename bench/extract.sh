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
# extraction part, when a 32-bit runner exists: 32-bit Wine, or the command
# named by VELKARIS_WIN32_RUNNER, which runs a 32-bit Windows program and its
# arguments (Wine paths, Z: being /) on this machine's files, as under
# emulation. Emulated, only the ratio to the floor means anything.
#
# It prints figures and the targets beside them; a missed target is not a
# failure. It fails only when a build or a run breaks.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh
ensure_packages
install_missing nsis

wine_path() { local p; p=$(realpath "$1"); printf 'Z:%s' "${p//\//\\}"; }

# extraction <build folder> <installer> <peer seconds> <runner...>: the
# extraction benchmark of a build.
extraction() {
    local build=$1 setup=$2 peer=$3 work="$1/bench-work"
    shift 3
    rm -rf "$work" && mkdir -p "$work"
    "$@" "$build/bench/extract_bench.exe" "$(wine_path "$setup")" "$(wine_path "$work")" \
        "$(wine_path "$build/bench/bench_large_row.dll")" "$peer"
    rm -rf "$work"
}

# nsis_script <output> [payload folder]: a silent x86_64 NSIS installer of
# every file in the folder (none without one), zlib, one stream per file.
nsis_script() {
    echo 'Target amd64-unicode'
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

# best_of_5 <installer.exe> <folder>: the shortest of five silent installs
# into the fresh folder, in seconds of wall time.
best_of_5() {
    local best="" start end
    for _ in 1 2 3 4 5; do
        rm -rf "$2"
        start=$(date +%s.%N)
        wine64 "$1" /S /D="$(wine_path "$(dirname "$2")")\\$(basename "$2")" || return 1
        end=$(date +%s.%N)
        best=$(echo "$start $end ${best:-1e9}" | awk '{ d = $2 - $1; print (d < $3 ? d : $3) }')
    done
    rm -rf "$2"
    echo "$best"
}

# peer_extraction <build folder> <payload folder>: the NSIS peer's
# extraction, in seconds.
peer_extraction() {
    local peer="$PWD/$1/nsis-peer" full empty
    rm -rf "$peer" && mkdir -p "$peer"
    # makensis takes relative paths from the script's folder.
    nsis_script "$peer/full.exe" "$(realpath "$2")" > "$peer/full.nsi"
    nsis_script "$peer/empty.exe" > "$peer/empty.nsi"
    makensis -V1 "$peer/full.nsi" >/dev/null || return 1
    makensis -V1 "$peer/empty.nsi" >/dev/null || return 1
    full=$(best_of_5 "$peer/full.exe" "$peer/installed") || return 1
    empty=$(best_of_5 "$peer/empty.exe" "$peer/installed") || return 1
    echo "NSIS peer, silent install, best of 5: full $full s, empty $empty s" >&2
    rm -rf "$peer"
    echo "$full $empty" | awk '{ printf "%.3f", $1 - $2 }'
}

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
peer=$(peer_extraction "$build" "$build/tests/install/demo-full")
echo "NSIS peer's extraction (full less empty): $peer s"
extraction "$build" "$setup" "$peer" wine64
# Wine's note on the volume label of Z: is no figure.
wine64 "$build/bench/install_bench.exe" "$(wine_path "$setup")" 2> >(grep -v 'FS volume label' >&2)

echo
echo "== win32 build =="
runner=()
if [ -n "${VELKARIS_WIN32_RUNNER:-}" ]; then
    read -r -a runner <<<"$VELKARIS_WIN32_RUNNER"
elif /usr/lib/wine/wine --version >/dev/null 2>&1; then
    runner=(env LC_ALL=pl_PL.UTF-8 /usr/lib/wine/wine)
fi
if [ ${#runner[@]} -eq 0 ]; then
    echo "skipped: no 32-bit Wine runs here; set VELKARIS_WIN32_RUNNER to a command that runs a 32-bit Windows program"
    exit 0
fi
build32=build/bench32
cmake -S . -B "$build32" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=MinSizeRel \
      -DVELKARIS_TESTS=ON -DVELKARIS_DEMO_PAYLOAD=full >/dev/null
cmake --build "$build32" -j2 --target velkaris-setup extract_bench bench_large_row >/dev/null
extraction "$build32" "$build32/velkaris-setup.exe" 0 "${runner[@]}"
