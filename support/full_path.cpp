/*
 * Classifies paths by their leading characters alone, without touching the disk, and compares
 * directories by the full forms Windows gives them. The root length builds on the full-path test,
 * so it can step over server and share without checking them again.
 */
#include "support/full_path.h"

#include <windows.h>

#include <iterator>

#include "support/path_join.h"

namespace {

bool separator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Length of the name that starts at `text`, up to a separator or the end.
int name_length(const wchar_t* text)
{
    int length = 0;
    while (text[length] && !separator(text[length]))
        ++length;
    return length;
}

// `path` as Windows resolves it, without a trailing separator unless it is
// a drive's root.
bool resolved(const wchar_t* path, wchar_t (&full)[long_path_capacity])
{
    const DWORD length = GetFullPathNameW(path, DWORD(std::size(full)), full, nullptr);
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed, hence the test against the capacity.
    if (length == 0 || length >= std::size(full))
        return false;
    // Length 3 is a drive root such as "C:\", which would mean something else without its
    // separator.
    if (length > 3 && full[length - 1] == L'\\')
        full[length - 1] = 0;
    return true;
}

} // namespace

bool is_full_path(const wchar_t* path)
{
    if (!path)
        return false;
    // The tests run left to right and stop at the first mismatch, so a short string is not read
    // past its terminator.
    if (letter(path[0]) && path[1] == L':' && separator(path[2]))
        return true;
    if (!separator(path[0]) || !separator(path[1]))
        return false;
    const wchar_t* server = path + 2;
    const int server_length = name_length(server);
    if (server_length == 0 || (server_length == 1 && (server[0] == L'.' || server[0] == L'?')))
        return false;
    const wchar_t* share = server + server_length;
    return separator(share[0]) && name_length(share + 1) > 0;
}

size_t root_length(const wchar_t* path)
{
    if (!is_full_path(path))
        return 0;
    if (path[1] == L':')
        return 3;
    const wchar_t* server = path + 2;
    // For "\\srv\data\x" the server name has 3 characters, the share starts at 6 and the root
    // length is 10.
    const wchar_t* share = server + name_length(server) + 1;
    return size_t(share + name_length(share) - path);
}

bool is_device_path(const wchar_t* path)
{
    return path && separator(path[0]) && separator(path[1]) && (path[2] == L'?' || path[2] == L'.') &&
           separator(path[3]);
}

bool same_directory(const wchar_t* a, const wchar_t* b)
{
    wchar_t full_a[long_path_capacity], full_b[long_path_capacity];
    return a && b && resolved(a, full_a) && resolved(b, full_b) &&
           CompareStringOrdinal(full_a, -1, full_b, -1, TRUE) == CSTR_EQUAL;
}
