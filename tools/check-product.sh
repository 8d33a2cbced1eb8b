#!/usr/bin/env bash
# Checks that the product is a 32-bit Windows GUI program that imports
# nothing but Windows system DLLs, and that its header carries no link time.
set -euo pipefail
exe=$1
headers=$(i686-w64-mingw32-objdump -p "$exe")
grep -q '^Magic[[:space:]]*010b' <<<"$headers" || { echo "$exe: not a PE32 (32-bit) image" >&2; exit 1; }
grep -q '^Subsystem[[:space:]]*00000002' <<<"$headers" || { echo "$exe: not a Windows GUI program" >&2; exit 1; }
# The header's time stamp (4 bytes at 8 past the PE signature, whose offset
# stands at 0x3C) is 0: a build is reproducible only without one.
pe_offset=$(od -An -tu4 -j60 -N4 "$exe" | tr -d ' ')
stamp=$(od -An -tu4 -j$((pe_offset + 8)) -N4 "$exe" | tr -d ' ')
[ "$stamp" = 0 ] || { echo "$exe: the header carries a link time stamp ($stamp)" >&2; exit 1; }
system='^(kernel32|user32|gdi32|advapi32|comctl32|comdlg32|shell32|ole32|oleaut32|shlwapi|version|msvcrt)\.dll$'
status=0
for dll in $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers"); do
    if ! grep -qiE "$system" <<<"$dll"; then
        echo "$exe imports $dll, which is not a Windows system DLL" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "$exe: 32-bit GUI program, imports: $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '\n' ' ')"
exit $status
