#!/usr/bin/env bash
# The benchmarks, on the full-size demonstration payload. For the win64 build
# (build/bench: the win64 preset with VELKARIS_DEMO_PAYLOAD=full), under Wine:
#   - extract_bench: the installer's extraction of every payload row against
#     the floor of the payload's format (zlib's uncompress and one WriteFile
#     per file), and the installer's peak private bytes against the bound of
#     its design;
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

wine_path() { local p; p=$(realpath "$1"); printf 'Z:%s' "${p//\//\\}"; }

# extraction <build folder> <runner...>: the extraction benchmark of a build.
extraction() {
    local build=$1 work="$1/bench-work"
    shift
    rm -rf "$work" && mkdir -p "$work"
    "$@" "$build/bench/extract_bench.exe" "$(wine_path "$build/velkaris-setup.exe")" "$(wine_path "$work")"
    rm -rf "$work"
}

echo "commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)$(git diff --quiet HEAD 2>/dev/null || echo ' (with changes)')," \
     "$(nproc) cores, $(/usr/lib/wine/wine64 --version)"

build=build/bench
cmake --preset win64 -B "$build" -DVELKARIS_DEMO_PAYLOAD=full >/dev/null
cmake --build "$build" -j2 --target velkaris-setup extract_bench install_bench >/dev/null

ensure_display
wine_env
export WINEPREFIX="$PWD/$build/wineprefix"
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; stop_display' EXIT
[ -d "$WINEPREFIX" ] || wine64 wineboot -i >/dev/null 2>&1

echo
echo "== win64 build =="
extraction "$build" wine64
# Wine's note on the volume label of Z: is no figure.
wine64 "$build/bench/install_bench.exe" 2> >(grep -v 'FS volume label' >&2)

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
cmake --build "$build32" -j2 --target velkaris-setup extract_bench >/dev/null
extraction "$build32" "${runner[@]}"
