#!/usr/bin/env bash
# Extraction benchmark: builds the installer with the full-size demonstration
# payload in build/bench (the win64 preset with VELKARIS_DEMO_PAYLOAD=full),
# then, under Wine, extracts every catalogue row through the installer's own
# extract_payload and copies the same payload files plainly, and prints the
# wall times, their ratio, the throughput and the peak working set.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh

build=build/bench
cmake --preset win64 -B "$build" -DVELKARIS_DEMO_PAYLOAD=full >/dev/null
cmake --build "$build" -j2 --target velkaris-setup extract_bench

wine_path() { local p; p=$(realpath "$1"); printf 'Z:%s' "${p//\//\\}"; }
work="$build/bench-work"
rm -rf "$work" && mkdir -p "$work"

ensure_display
wine_env
export WINEPREFIX="$PWD/$build/wineprefix"
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; stop_display' EXIT
[ -d "$WINEPREFIX" ] || wine64 wineboot -i >/dev/null 2>&1
echo "Wine: $(/usr/lib/wine/wine64 --version), $(nproc) cores"
wine64 "$build/bench/extract_bench.exe" "$(wine_path "$build/velkaris-setup.exe")" \
    "$(wine_path "$build/payload/demo-full")" "$(wine_path "$work")"
rm -rf "$work"
