#!/usr/bin/env bash
# tests/release/release-test.sh signature|installer SOURCE_DIR PAYLOAD_DIR WORK_DIR:
# releases the demonstration payload with a throw-away self-signed
# certificate and checks the result.
#
# signature: the refusal without a key, the signature against that
# certificate (and not another), the digest file, a second release's bytes
# and a changed byte. Both releases share one build directory: the build's
# own reproducibility (two clean builds, the same bytes) is the build's
# property, and a second clean build of the product costs minutes; what the
# second release adds is the signature, made again from the same bytes at the
# same signing time.
#
# installer: the signed 32-bit installer under Wine (VELKARIS_WINE, in the
# test prefix) shows its dialog, its licence read from the packed payload
# with the certificate table appended.
set -euo pipefail
mode=$1
source_dir=$2
payload_dir=$3
work=$4
release=$source_dir/tools/release.sh
dialog_patience_s=1200

failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what" >&2
        failures=$((failures + 1))
    fi
}

rm -rf "$work/keys" "$work"/out-*
mkdir -p "$work/keys"
keys=$work/keys
for signer in signer stranger; do
    openssl req -x509 -newkey rsa:2048 -sha256 -days 30 -nodes -subj "/CN=Velkaris release test $signer" \
        -keyout "$keys/$signer.key" -out "$keys/$signer.pem" 2>/dev/null
done
printf 'p12 pass word\n' >"$keys/p12.pass"
openssl pkcs12 -export -inkey "$keys/signer.key" -in "$keys/signer.pem" -out "$keys/signer.p12" \
    -passout "file:$keys/p12.pass"
printf 'sysdba in a file\n' >"$keys/sysdba.pass"
export VELKARIS_RELEASE_BUILD_DIR=${VELKARIS_RELEASE_BUILD_DIR:-$work/build}
export VELKARIS_SYSDBA_PASSWORD_FILE=$keys/sysdba.pass
export VELKARIS_ADMINISTRATOR_PASSWORD='admin from the environment'
export VELKARIS_SIGN_CAFILE=$keys/signer.pem
unset VELKARIS_SIGN_PKCS12 VELKARIS_SIGN_CERT VELKARIS_SIGN_KEY VELKARIS_TIMESTAMP_URL SOURCE_DATE_EPOCH
with_key() {
    VELKARIS_SIGN_PKCS12=$keys/signer.p12 VELKARIS_SIGN_PASSWORD_FILE=$keys/p12.pass "$@"
}

case $mode in
signature)
    # Without a key: a clear message, and no OUT_DIR at all.
    status=0
    "$release" "$payload_dir" "$work/out-no-key" 2>"$work/no-key.err" >/dev/null || status=$?
    check "without a key the release stops" test $status -ne 0
    check "without a key it says so" grep -q '^release: no signing key: name a PKCS#12 file in VELKARIS_SIGN_PKCS12' "$work/no-key.err"
    check "without a key nothing is written" test ! -e "$work/out-no-key"

    with_key "$release" "$payload_dir" "$work/out-1"
    with_key "$release" "$payload_dir" "$work/out-2"
    signed=$work/out-1/velkaris-setup.exe

    verifies() { osslsigncode verify -CAfile "$1" -in "$2" >"$work/verify.log" 2>&1; }
    check "the signature verifies against the signing certificate" verifies "$keys/signer.pem" "$signed"
    check "the signature's digest is SHA-256" \
        grep -qx 'Message digest algorithm  : SHA256' "$work/verify.log"
    check "the description is the product name" grep -q 'Text description: Velkaris - Zodov a Zaded$' "$work/verify.log"
    check "the signature does not verify against another certificate" \
        bash -c "! osslsigncode verify -CAfile '$keys/stranger.pem' -in '$signed' >/dev/null 2>&1"
    check "the digest file matches the signed installer" bash -c "cd '$work/out-1' && sha256sum --quiet -c velkaris-setup.exe.sha256"
    check "a second release gives the same bytes" cmp "$signed" "$work/out-2/velkaris-setup.exe"
    check "a second release gives the same digest file" \
        cmp "$work/out-1/velkaris-setup.exe.sha256" "$work/out-2/velkaris-setup.exe.sha256"

    # One byte in the middle of the file (the packed payload) changed.
    cp "$signed" "$work/out-1/changed.exe"
    offset=$(($(stat -c %s "$signed") / 2))
    byte=$(od -An -tu1 -j$offset -N1 "$signed" | tr -d ' ')
    printf "\\$(printf '%03o' $(((byte + 1) % 256)))" |
        dd of="$work/out-1/changed.exe" bs=1 seek=$offset conv=notrunc status=none
    check "one changed byte is a changed file" bash -c "! cmp -s '$signed' '$work/out-1/changed.exe'"
    check "one changed byte fails verification" bash -c "! osslsigncode verify -CAfile '$keys/signer.pem' -in '$work/out-1/changed.exe' >/dev/null 2>&1"
    ;;
installer)
    with_key "$release" "$payload_dir" "$work/out-1"
    signed=$work/out-1/velkaris-setup.exe

    # The signed installer under Wine: its dialog appears, and no warning box
    # (the caption "Instalator Velkaris - Zodov a Zaded"): the licence, read from
    # the packed payload while the dialog is set up, loaded.
    "${VELKARIS_WINE:-/usr/lib/wine/wine64}" "$signed" >/dev/null 2>&1 </dev/null &
    installer=$!
    trap 'kill $installer 2>/dev/null || true' EXIT
    dialog=""
    warning=""
    deadline=$((SECONDS + dialog_patience_s))
    while [ -z "$dialog" ] && [ -z "$warning" ] && [ $SECONDS -lt $deadline ] && kill -0 $installer 2>/dev/null; do
        # Only this process's windows: Wine marks each with its Unix process.
        warning=$(xdotool search --all --onlyvisible --pid $installer --name '^Instalator Velkaris - Zodov a Zaded$' 2>/dev/null | head -n 1 || true)
        dialog=$(xdotool search --all --onlyvisible --pid $installer --name '^Instalator programu: Velkaris - Zodov a Zaded' 2>/dev/null | head -n 1 || true)
        if [ -z "$dialog$warning" ]; then sleep 0.5; fi
    done
    check "the signed installer shows no warning box (last seen: ${warning:-none})" test -z "$warning"
    check "the signed installer shows its dialog within $dialog_patience_s s" test -n "$dialog"
    check "the signed installer is still running with its dialog" kill -0 $installer
    kill $installer 2>/dev/null || true
    wait $installer 2>/dev/null || true
    trap - EXIT
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac

[ $failures -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all checks passed"
