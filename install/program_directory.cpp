/*
 * Judges a program directory purely as text, without touching the disk, and words the message for
 * one that is not a full path. The tests do not depend on each other; each needs a non-null,
 * terminated string.
 */
#include "install/program_directory.h"

#include <algorithm>
#include <cwchar>

#include "install/removal_list.h"
#include "support/format.h"
#include "support/path_join.h"

bool program_paths_fit(const wchar_t* directory)
{
    // The longer of both lists counts, so that a directory accepted for writing can also be
    // cleaned by removal.
    constexpr size_t longest = std::max(longest_installed_path(), longest_removed_path());
    // The directory, a backslash, the name and the terminating zero.
    return wcslen(directory) + 1 + longest + 1 <= path_capacity;
}

bool has_trimmed_name(const wchar_t* directory)
{
    for (size_t i = 0; directory[i]; ++i) {
        const wchar_t next = directory[i + 1];
        // In "C:\Dane.\x" the dot before the backslash ends a name and is found; "." and ".."
        // match as well.
        const bool name_ends = next == 0 || next == L'\\' || next == L'/';
        if (name_ends && (directory[i] == L' ' || directory[i] == L'.'))
            return true;
    }
    return false;
}

bool has_dot_name(const wchar_t* directory)
{
    const wchar_t* name = directory;
    for (size_t i = 0;; ++i) {
        const wchar_t c = directory[i];
        if (c != 0 && c != L'\\' && c != L'/')
            continue;
        const size_t length = size_t(directory + i - name);
        // An empty name, as between doubled separators, has length 0 and passes; so does "...",
        // with length 3.
        if ((length == 1 || length == 2) && name[0] == L'.' && name[length - 1] == L'.')
            return true;
        if (c == 0)
            return false;
        name = directory + i + 1;
    }
}

void describe_not_full_path(wchar_t (&text)[directory_message_capacity], const wchar_t* directory, const wchar_t* more)
{
    if (!format_text(text, L"Katalog programu \"%ls\" nie jest pełną ścieżką ...%ls", directory, more))
        format_text(text, L"Katalog programu nie jest pełną ścieżką ...%ls", more);
}
