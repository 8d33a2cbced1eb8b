/*
 * Checks the reading of a registry value as text: plain and expandable texts are accepted, the
 * latter with their variables filled in, and other types are refused. The result is just 1 or 0,
 * so a missing value and an unsuitable one look the same to the caller. Each row writes its raw
 * bytes under one value name in a key that the fixture creates, then compares the result and the
 * buffer.
 */
#include "support/registry_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scoped.h"

namespace {

constexpr const wchar_t* test_key = L"Software\\VelkarisTests\\RegistryText";

// Gives the wide characters of the text as raw bytes with `zeros` terminators behind them; a list
// of texts needs 2, one for its last text and one for the list itself.
std::vector<BYTE> bytes_of(const std::wstring& text, size_t zeros = 1)
{
    std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(text.c_str()),
                            reinterpret_cast<const BYTE*>(text.c_str() + text.size()));
    bytes.resize(bytes.size() + zeros * sizeof(wchar_t), 0);
    return bytes;
}

class RegistryText : public testing::Test {
protected:
    void SetUp() override
    {
        // A fresh key for each test, whatever an earlier run left behind.
        RegDeleteTreeW(HKEY_CURRENT_USER, test_key);
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, test_key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(),
                                  nullptr),
                  ERROR_SUCCESS);
        SetEnvironmentVariableW(L"VELKARIS_KADRY", L"D:\\KADRY");
        SetEnvironmentVariableW(L"VELKARIS_LONG", std::wstring(300, L'L').c_str());
    }
    void TearDown() override
    {
        // Closing comes before deleting, so that the key is really gone when the next test creates
        // it again.
        key.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, test_key);
        SetEnvironmentVariableW(L"VELKARIS_KADRY", nullptr);
        SetEnvironmentVariableW(L"VELKARIS_LONG", nullptr);
    }
    ScopedKey key;
};

TEST_F(RegistryText, OnlyTextIsAPathAndExpandableTextIsExpanded)
{
    const DWORD path_bytes[] = {0x5C003A43, 0x0041004B}; // "C:\KA" as a number and as bytes
    // A text may have 511 characters, counted after expansion: 300 from the variable and 211 more
    // are read, one more is refused whole and not cut. The refused rows include bytes that spell a
    // valid path, so it is the type that decides and not the content.
    const struct {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
        int read;
        std::wstring text;
    } cases[] = {
        {"text", REG_SZ, bytes_of(L"C:\\KADRY"), 1, L"C:\\KADRY"},
        {"expandable text", REG_EXPAND_SZ, bytes_of(L"%VELKARIS_KADRY%\\PLACE"), 1, L"D:\\KADRY\\PLACE"},
        {"an unknown variable stays", REG_EXPAND_SZ, bytes_of(L"%VELKARIS_NIEMA%\\X"), 1, L"%VELKARIS_NIEMA%\\X"},
        {"expanded to the buffer's 511 characters", REG_EXPAND_SZ, bytes_of(L"%VELKARIS_LONG%" + std::wstring(211, L'x')),
         1, std::wstring(300, L'L') + std::wstring(211, L'x')},
        {"expanded beyond the buffer", REG_EXPAND_SZ, bytes_of(L"%VELKARIS_LONG%" + std::wstring(212, L'x')), 0,
         L"?"},
        {"text beyond the buffer", REG_SZ, bytes_of(std::wstring(512, L'x')), 0, L"?"},
        {"a number", REG_DWORD, std::vector<BYTE>(reinterpret_cast<const BYTE*>(path_bytes),
                                                  reinterpret_cast<const BYTE*>(path_bytes) + 4), 0, L"?"},
        {"bytes", REG_BINARY, bytes_of(L"C:\\KADRY"), 0, L"?"},
        {"a list of texts", REG_MULTI_SZ, bytes_of(L"C:\\KADRY", 2), 0, L"?"},
        {"a value of no type", REG_NONE, bytes_of(L"C:\\KADRY"), 0, L"?"},
        {"a large number", REG_QWORD, std::vector<BYTE>(8, 0x41), 0, L"?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the value replaces both type and data of the row before, so it need not be
        // deleted in between.
        ASSERT_EQ(RegSetValueExW(key.get(), L"Katalog", 0, c.type, c.data.data(), DWORD(c.data.size())),
                  ERROR_SUCCESS);
        // Starts with a question mark, so a refusal that cleared or partly filled the buffer would
        // show.
        wchar_t text[registry_text_capacity] = {L'?', 0};
        EXPECT_EQ(read_registry_text(key.get(), L"Katalog", text), c.read);
        EXPECT_EQ(std::wstring(text), c.text) << "a refused value leaves the buffer alone";
    }
    // No row writes this name, so the read has to fail because the value is absent and not because
    // of its type.
    wchar_t text[registry_text_capacity] = {};
    EXPECT_EQ(read_registry_text(key.get(), L"Brak", text), 0) << "no such value";
}

} // namespace
