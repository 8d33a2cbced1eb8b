#!/usr/bin/env bash
# tools/release.sh PAYLOAD_DIR OUT_DIR: builds the 32-bit product from the
# payload folder, checks it, signs it (Authenticode, SHA-256), verifies the
# signature and writes velkaris-setup.exe and velkaris-setup.exe.sha256 into
# OUT_DIR. Secrets come from the environment or from files, never from a
# command line, which every user of the machine can read:
#
#   VELKARIS_SIGN_PKCS12                    the signing key and certificate, PKCS#12
#   VELKARIS_SIGN_CERT, VELKARIS_SIGN_KEY   or a PEM certificate (chain) and key
#   VELKARIS_SIGN_PASSWORD[_FILE]           the key's password, when it has one
#   VELKARIS_SIGN_CAFILE                    the CAs the signature is verified
#                                           against (default: the system's)
#   VELKARIS_SYSDBA_PASSWORD[_FILE]         the build's two password settings
#   VELKARIS_ADMINISTRATOR_PASSWORD[_FILE]
#   VELKARIS_TIMESTAMP_URL                  optional RFC 3161 time-stamp server
#   VELKARIS_RELEASE_BUILD_DIR              the build directory (build/release)
#   SOURCE_DATE_EPOCH                       the signing time (default: the
#                                           commit's time)
#
# With one key, one payload and no time stamp, two releases of one commit
# are the same bytes: the build is reproducible and the signing time fixed.
set -euo pipefail

fail() {
    echo "release: $*" >&2
    exit 1
}

[ $# -eq 2 ] || fail "usage: tools/release.sh PAYLOAD_DIR OUT_DIR"
[ -d "$1" ] || fail "the payload folder $1 does not exist"
# Paths are the caller's, relative to where it stands; the script works
# from the repository's root.
payload_dir=$(readlink -f -- "$1")
out_dir=$(readlink -m -- "$2")
for var in VELKARIS_SIGN_PKCS12 VELKARIS_SIGN_CERT VELKARIS_SIGN_KEY VELKARIS_SIGN_CAFILE \
    VELKARIS_SIGN_PASSWORD_FILE VELKARIS_SYSDBA_PASSWORD_FILE VELKARIS_ADMINISTRATOR_PASSWORD_FILE \
    VELKARIS_RELEASE_BUILD_DIR; do
    if [ -n "${!var:-}" ]; then
        declare "$var=$(readlink -m -- "${!var}")"
    fi
done
cd "$(dirname "$0")/.."
. tools/common.sh

# secret NAME: the value of NAME, or the contents of the file named by
# NAME_FILE; empty when neither is set.
secret() {
    local file_var="$1_FILE"
    if [ -n "${!1:-}" ]; then
        printf '%s' "${!1}"
    elif [ -n "${!file_var:-}" ]; then
        [ -r "${!file_var}" ] || fail "$file_var names ${!file_var}, which cannot be read"
        # Command substitution drops the file's final line end.
        printf '%s' "$(cat "${!file_var}")"
    fi
}

# Everything is checked before anything is built, so that a release that
# cannot be finished leaves nothing behind in OUT_DIR.
if [ -n "${VELKARIS_SIGN_PKCS12:-}" ]; then
    [ -r "$VELKARIS_SIGN_PKCS12" ] || fail "VELKARIS_SIGN_PKCS12 names $VELKARIS_SIGN_PKCS12, which cannot be read"
    key_options=(-pkcs12 "$VELKARIS_SIGN_PKCS12")
elif [ -n "${VELKARIS_SIGN_CERT:-}" ] && [ -n "${VELKARIS_SIGN_KEY:-}" ]; then
    for file in "$VELKARIS_SIGN_CERT" "$VELKARIS_SIGN_KEY"; do
        [ -r "$file" ] || fail "the signing certificate or key $file cannot be read"
    done
    key_options=(-certs "$VELKARIS_SIGN_CERT" -key "$VELKARIS_SIGN_KEY")
else
    fail "no signing key: name a PKCS#12 file in VELKARIS_SIGN_PKCS12, or a certificate and key in VELKARIS_SIGN_CERT and VELKARIS_SIGN_KEY (nothing was built or written)"
fi
sign_password=$(secret VELKARIS_SIGN_PASSWORD)
sysdba_password=$(secret VELKARIS_SYSDBA_PASSWORD)
administrator_password=$(secret VELKARIS_ADMINISTRATOR_PASSWORD)
# A release with the development passwords would ship them to every user.
[ -n "$sysdba_password" ] || fail "no SYSDBA password: set VELKARIS_SYSDBA_PASSWORD or VELKARIS_SYSDBA_PASSWORD_FILE"
[ -n "$administrator_password" ] ||
    fail "no ADMINISTRATOR password: set VELKARIS_ADMINISTRATOR_PASSWORD or VELKARIS_ADMINISTRATOR_PASSWORD_FILE"
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    signing_time=$SOURCE_DATE_EPOCH
else
    signing_time=$(git log -1 --format=%ct 2>/dev/null) ||
        fail "not a git checkout: set SOURCE_DATE_EPOCH to the release's time (seconds since 1970)"
fi
[[ $signing_time =~ ^[0-9]+$ ]] || fail "the signing time '$signing_time' is not a number of seconds"
ca_options=()
[ -n "${VELKARIS_SIGN_CAFILE:-}" ] && ca_options=(-CAfile "$VELKARIS_SIGN_CAFILE")
timestamp_options=()
[ -n "${VELKARIS_TIMESTAMP_URL:-}" ] && timestamp_options=(-ts "$VELKARIS_TIMESTAMP_URL")

install_missing $release_packages

# The build directory holds the passwords (its cache and generated header):
# only its owner may read it.
build_dir=$(readlink -f "${VELKARIS_RELEASE_BUILD_DIR:-build/release}")
umask 077
mkdir -p "$build_dir"
chmod 700 "$build_dir"
settings=$build_dir/release-settings.cmake
trap 'rm -f "$settings" "$out_dir"/.velkaris-setup.exe*.part' EXIT
# The passwords become CMake quoted arguments: \, " and $ are escaped.
cmake_quoted() {
    local text=${1//\\/\\\\}
    text=${text//\"/\\\"}
    printf '"%s"' "${text//\$/\\\$}"
}
{
    echo "set(VELKARIS_SYSDBA_PASSWORD $(cmake_quoted "$sysdba_password") CACHE STRING \"\" FORCE)"
    echo "set(VELKARIS_ADMINISTRATOR_PASSWORD $(cmake_quoted "$administrator_password") CACHE STRING \"\" FORCE)"
} >"$settings"
cmake --preset win32 -B "$build_dir" -C "$settings" -DVELKARIS_TESTS=OFF \
    -DVELKARIS_PAYLOAD_DIR="$payload_dir" >/dev/null
rm -f "$settings"
cmake --build "$build_dir" --target velkaris-setup
description=$(sed -n 's/^#define VELKARIS_PRODUCT_NAME "\(.*\)"$/\1/p' "$build_dir/generated/product.h")
[ -n "$description" ] || fail "the product's name was not found in $build_dir/generated/product.h"
product=$build_dir/velkaris-setup.exe
tools/check-product.sh "$product"

signed=$build_dir/velkaris-setup-signed.exe
rm -f "$signed"
password_options=()
# Through a pipe, never the command line; osslsigncode before 2.9 (Debian
# 12's own) reads no "-" for standard input, but opens /dev/stdin.
[ -n "$sign_password" ] && password_options=(-readpass /dev/stdin)
printf '%s' "$sign_password" | osslsigncode sign "${key_options[@]}" "${password_options[@]}" \
    -h sha256 -n "$description" -time "$signing_time" "${timestamp_options[@]}" \
    -in "$product" -out "$signed" >"$build_dir/sign.log" 2>&1 ||
    { cat "$build_dir/sign.log" >&2; fail "signing failed"; }
osslsigncode verify "${ca_options[@]}" -in "$signed" >"$build_dir/verify.log" 2>&1 ||
    { cat "$build_dir/verify.log" >&2; fail "the signed installer does not verify"; }

# Both files appear together, each under its final name only once complete.
umask 022
mkdir -p "$out_dir"
install -m 644 "$signed" "$out_dir/.velkaris-setup.exe.part"
printf '%s  velkaris-setup.exe\n' "$(sha256sum <"$signed" | cut -d' ' -f1)" >"$out_dir/.velkaris-setup.exe.sha256.part"
mv "$out_dir/.velkaris-setup.exe.part" "$out_dir/velkaris-setup.exe"
mv "$out_dir/.velkaris-setup.exe.sha256.part" "$out_dir/velkaris-setup.exe.sha256"
echo "Released $(cut -d' ' -f1 "$out_dir/velkaris-setup.exe.sha256")  $out_dir/velkaris-setup.exe"
echo "signed by: $(sed -n 's/^[[:space:]]*Subject: //p' "$build_dir/verify.log" | head -n 1), signing time $(date -u -d "@$signing_time" '+%Y-%m-%d %H:%M:%S UTC')"
