#!/usr/bin/env bash
# Installs what is missing, builds both presets and runs every test under Wine.
set -euo pipefail
cd "$(dirname "$0")"
. tools/common.sh

ensure_packages
build_both
tools/check-product.sh build/win32/velkaris-setup.exe
ensure_display
trap 'stop_test_firebird; stop_display' EXIT
ctest --preset win64
