// For the installer variants that pick files by name: names compared in
// lower case (any case, as Windows compares them).
#pragma once

#include <cwctype>
#include <string>

inline std::wstring lowered(std::wstring text)
{
    for (wchar_t& letter : text)
        letter = wchar_t(std::towlower(letter));
    return text;
}

// The last part of a path, lowered.
inline std::wstring file_name_key(const wchar_t* path)
{
    const std::wstring whole(path ? path : L"");
    return lowered(whole.substr(whole.find_last_of(L"\\/") + 1));
}
