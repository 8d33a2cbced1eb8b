// This computer's own names, asked of Windows as any program asks, for the
// tests that write them into files as an administrator would.
#pragma once

#include <windows.h>

#include <iterator>
#include <string>

// The name of the kind (ComputerNameNetBIOS, ComputerNameDnsHostname,
// ComputerNameDnsFullyQualified); empty when Windows gives none.
inline std::wstring own_name(COMPUTER_NAME_FORMAT format)
{
    wchar_t name[256];
    DWORD length = DWORD(std::size(name));
    return GetComputerNameExW(format, name, &length) ? name : L"";
}
