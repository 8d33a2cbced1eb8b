// The one rule by which the program tells a full path from one that Windows
// would resolve against the current directory or drive, and whether two
// paths name the same directory.
#pragma once

#include <cstddef>

// True for a drive and its root ("X:\..." or "X:/...") or a network share
// ("\\server\share...", either separator, server and share non-empty and
// the server not "." or "?", which name the local device namespaces);
// false for everything else ("DIR", "X:DIR", "\DIR", "\\\DIR", null).
bool is_full_path(const wchar_t* path);

// The length of a full path's root, which no program of ours can replace:
// 3 for "X:\", the length of "\\server\share" for a network share; 0 for
// a path that is_full_path refuses.
size_t root_length(const wchar_t* path);

// True for a path in the local device namespaces ("\\?\..." or "\\.\...",
// either separator), which is_full_path refuses for another reason than a
// relative path.
bool is_device_path(const wchar_t* path);

// True when `a` and `b` name the same directory as Windows resolves and
// compares them: their full forms (either separator, repeated separators
// and a trailing one make no difference) equal but for the case of letters,
// compared ordinally as the file system compares names. False otherwise, and
// when either has no full form.
bool same_directory(const wchar_t* a, const wchar_t* b);
