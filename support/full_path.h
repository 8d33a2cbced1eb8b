// The one rule by which the program tells a full path from one that Windows
// would resolve against the current directory or drive.
#pragma once

// 1 for a drive and its root ("X:\..." or "X:/...") or a network share
// ("\\server\share...", either separator, server and share non-empty and
// the server not "." or "?", which name the local device namespaces);
// 0 for everything else ("DIR", "X:DIR", "\DIR", "\\\DIR", null).
int is_full_path(const wchar_t* path);

// 1 for a path in the local device namespaces ("\\?\..." or "\\.\...",
// either separator), which is_full_path refuses for another reason than a
// relative path.
int is_device_path(const wchar_t* path);
