#!/usr/bin/env bash
# Checks that the product is a 32-bit Windows GUI program that imports
# nothing but Windows system DLLs, that its header carries no link time, and
# what its manifest declares.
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
# The manifest, stored as plain text in the resources, declares every Windows
# version from Vista to 10 and 11, binds the common controls 6 and asks for no
# elevation level.
manifest=$(LC_ALL=C sed -n '/<assembly /,/<\/assembly>/p' "$exe")
supported_os="e2011457-1546-43c5-a5fe-008deee3d3f0 Vista
35138b9a-5d96-4fbd-8e2d-a2440225f93a 7
4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 8
1f676c76-80e1-4239-95bb-83d0f6d0da78 8.1
8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a 10/11"
while read -r id version; do
    grep -q "<supportedOS Id=\"{$id}\"/>" <<<"$manifest" ||
        { echo "$exe: the manifest does not declare Windows $version ($id)" >&2; exit 1; }
done <<<"$supported_os"
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" ||
    { echo "$exe: the manifest does not bind the common controls 6" >&2; exit 1; }
! grep -q requestedExecutionLevel <<<"$manifest" ||
    { echo "$exe: the manifest asks for an elevation level" >&2; exit 1; }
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
