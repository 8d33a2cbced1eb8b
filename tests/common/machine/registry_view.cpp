/*
 * Reads and writes values under HKEY_LOCAL_MACHINE, opening the key anew for each access with the
 * caller's view flag added to the access rights. Text is stored and read as raw bytes, so the
 * terminating zero is handled here by hand.
 */
#include "common/machine/registry_view.h"

#include "support/scoped.h"

namespace {

std::vector<BYTE> bytes_of_text(const std::wstring& text)
{
    // The + 1 takes in the terminating zero: "D:" gives 6 bytes, empty text gives 2.
    const auto* first = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(first, first + (text.size() + 1) * sizeof(wchar_t));
}

} // namespace

bool key_exists(const wchar_t* key, REGSAM view)
{
    ScopedKey opened;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | view, opened.out()) == ERROR_SUCCESS;
}

std::optional<StoredValue> stored_value(const wchar_t* key, const wchar_t* name, REGSAM view)
{
    ScopedKey opened;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | view, opened.out()) != ERROR_SUCCESS)
        return std::nullopt;
    StoredValue value;
    DWORD size = 0;
    // The first query asks only for the type and size; the second fills a buffer of that size, and
    // the last resize keeps what was actually returned.
    if (RegQueryValueExW(opened.get(), name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.bytes.resize(size);
    if (RegQueryValueExW(opened.get(), name, nullptr, &value.type, value.bytes.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.bytes.resize(size);
    return value;
}

bool store_install_record(const std::wstring& katalog, REGSAM view)
{
    ScopedKey key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, record_key, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, key.out(),
                        nullptr) != ERROR_SUCCESS)
        return false;
    const std::vector<BYTE> text = bytes_of_text(katalog), empty = bytes_of_text(L"");
    return RegSetValueExW(key.get(), L"Katalog", 0, REG_SZ, text.data(), DWORD(text.size())) == ERROR_SUCCESS &&
           RegSetValueExW(key.get(), L"Password", 0, REG_SZ, empty.data(), DWORD(empty.size())) == ERROR_SUCCESS;
}

std::wstring value_text(const wchar_t* key, const wchar_t* name, REGSAM view)
{
    if (!key_exists(key, view))
        return L"(no key)";
    const std::optional<StoredValue> value = stored_value(key, name, view);
    if (!value)
        return L"(no value)";
    // Only whole characters are taken: 5 stored bytes give 2 characters. The text then ends at its
    // first zero, or runs to the end when none was stored.
    std::wstring text(value->bytes.size() / sizeof(wchar_t), L'\0');
    std::copy(value->bytes.begin(), value->bytes.begin() + text.size() * sizeof(wchar_t),
              reinterpret_cast<BYTE*>(text.data()));
    return text.substr(0, text.find(L'\0'));
}

std::vector<OddValue> odd_values(const std::wstring& path, const std::wstring& expandable)
{
    // For "D:" this is 0x003A0044, which lies in memory as 44 00 3A 00.
    const DWORD drive = DWORD(path[0]) | DWORD(path[1]) << 16; // "D:" read as text
    const auto* number = reinterpret_cast<const BYTE*>(&drive);
    // The zero added to REG_MULTI_SZ joins the helper's own terminator to make the double zero
    // that ends such a list.
    return {
        {"REG_DWORD", REG_DWORD, std::vector<BYTE>(number, number + sizeof drive)},
        {"REG_BINARY", REG_BINARY, bytes_of_text(path)},
        {"REG_MULTI_SZ", REG_MULTI_SZ, bytes_of_text(path + std::wstring(1, L'\0'))},
        {"REG_EXPAND_SZ", REG_EXPAND_SZ, bytes_of_text(expandable)},
    };
}
