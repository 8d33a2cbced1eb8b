#!/usr/bin/env bash
# Builds the installer and starts it under Wine. With no X display it runs on
# a virtual one, saves a screenshot of the dialog to build/screenshot.png and
# ends the installer.
set -euo pipefail
cd "$(dirname "$0")"
. tools/common.sh

ensure_packages
ensure_polish_locale
build_both

# This machine runs 64-bit Windows programs only: run the x86_64 build of the
# same sources. build/win32/velkaris-setup.exe is the product to ship.
wine_env
export WINEPREFIX="$PWD/build/run-prefix"
if [ -n "${DISPLAY:-}" ]; then
    [ -d "$WINEPREFIX" ] || wine64 wineboot -i >/dev/null 2>&1
    wine64 build/win64/velkaris-setup.exe
    exit
fi

# Wine's desktop process belongs to the display it started on, so the
# virtual display comes first.
ensure_display
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; stop_display' EXIT
[ -d "$WINEPREFIX" ] || wine64 wineboot -i >/dev/null 2>&1
wine64 build/win64/velkaris-setup.exe >/dev/null 2>&1 &
window=""
for _ in $(seq 120); do
    window=$(xdotool search --onlyvisible --name '^Instalator programu' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.5
done
if [ -z "$window" ]; then
    echo "The installer's dialog did not appear." >&2
    exit 1
fi
sleep 1 # let it finish painting
import -window "$window" build/screenshot.png
echo "The installer's dialog is up; screenshot saved to build/screenshot.png"
