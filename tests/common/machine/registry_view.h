// Registry values as tests read them back and lay them down: the
// installation record under HKLM\Software\TARVO, a server's instance key,
// in either view.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

inline const wchar_t* const record_key = L"Software\\TARVO";

// Whether HKLM\<key> exists in the view (0: this process's own).
bool key_exists(const wchar_t* key, REGSAM view = 0);

struct StoredValue {
    DWORD type = 0;
    std::vector<BYTE> bytes;
};
// HKLM\<key>'s value as stored; nothing when the key or the value is missing.
std::optional<StoredValue> stored_value(const wchar_t* key, const wchar_t* name, REGSAM view = 0);

// Lays the installation record down as an installation leaves it on a real
// machine: "Katalog" the text `katalog` (REG_SZ, with its terminator) and
// "Password" empty, in the view (0: this process's own, which is the
// product's: the tests are built as the product is). True when both values
// are stored.
bool store_install_record(const std::wstring& katalog, REGSAM view = 0);

// HKLM\<key>'s value read as text, or "(no key)" or "(no value)".
std::wstring value_text(const wchar_t* key, const wchar_t* name, REGSAM view = 0);

// Values a reader of a text value must refuse or expand: the bytes of the
// text `path` (which starts with a drive, "D:") stored under other types,
// and `expandable` as REG_EXPAND_SZ.
struct OddValue {
    const char* type_name;
    DWORD type;
    std::vector<BYTE> bytes;
};
std::vector<OddValue> odd_values(const std::wstring& path, const std::wstring& expandable);
