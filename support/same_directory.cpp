/*
 * Compares two directory texts without copying either: trailing separators are just left out of
 * the lengths, so "C:\Data\" (8 characters, counted as 7) equals "c:\data".
 */
#include "support/same_directory.h"

#include <windows.h>

#include <cwchar>

namespace {

int length_without_trailing_separators(const wchar_t* text)
{
    size_t length = wcslen(text);
    while (length > 0 && (text[length - 1] == L'\\' || text[length - 1] == L'/'))
        --length;
    return int(length);
}

} // namespace

int same_directory(const wchar_t* a, const wchar_t* b)
{
    return CompareStringOrdinal(a, length_without_trailing_separators(a), b, length_without_trailing_separators(b),
                                TRUE) == CSTR_EQUAL;
}
