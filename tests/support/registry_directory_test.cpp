/*
 * Stores registry values of different types and lengths under a key of the current user and checks
 * how each is read as a directory. The answer tells a usable text from a missing value and from
 * one that cannot be used, and the buffer is written only in the first case. The fixture provides
 * the open key and the environment variables that the expandable texts refer to, and one table of
 * cases runs through a single value name.
 */
#include "support/registry_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/machine/whole_file.h"
#include "support/scoped.h"

namespace {

// The whole tree below this key is deleted before and after each test, so nothing else may be kept
// there.
constexpr const wchar_t* test_key = L"Software\\VelkarisTests\\RegistryDirectory";

// Turns a text into the bytes of a registry value, followed by `zeros` wide zeros: 1 ends a text,
// 2 end a list of texts, and 0 leaves the value unterminated. Empty text with one zero still gives
// two bytes, which keeps it apart from the row without a value.
std::vector<BYTE> read_whole_file(const std::wstring& text, size_t zeros = 1)
{
    std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(text.c_str()),
                            reinterpret_cast<const BYTE*>(text.c_str() + text.size()));
    bytes.resize(bytes.size() + zeros * sizeof(wchar_t), 0);
    return bytes;
}

class RegistryDirectoryValue : public testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an interrupted run may have left; the result is ignored because the key
        // usually does not exist.
        RegDeleteTreeW(HKEY_CURRENT_USER, test_key);
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, test_key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(),
                                  nullptr),
                  ERROR_SUCCESS);
        SetEnvironmentVariableW(L"VELKARIS_KADRY", L"D:\\KADRY");
        SetEnvironmentVariableW(L"VELKARIS_LONG", std::wstring(300, L'L').c_str());
    }
    void TearDown() override
    {
        // The handle is closed first, because a key deleted while open is only marked for deletion
        // until its last handle closes.
        key.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, test_key);
        // The environment belongs to the whole process, so the variables are removed again for the
        // tests that follow.
        SetEnvironmentVariableW(L"VELKARIS_KADRY", nullptr);
        SetEnvironmentVariableW(L"VELKARIS_LONG", nullptr);
    }
    ScopedKey key;
};

TEST_F(RegistryDirectoryValue, TextIsADirectoryExpandedAndCutOfOneSeparator)
{
    using enum RegistryDirectory;
    const DWORD path_bytes[] = {0x5C003A43, 0x0041004B}; // "C:\KA" as a number and as bytes
    // The buffer takes 511 characters and a zero, and the limit applies to the expanded text: the
    // variable gives 300, so 211 more just fit and 212 do not, though the stored text is far
    // shorter. One trailing separator is cut, except where it follows a drive's colon, since "D:"
    // without it means the current folder of that drive.
    const struct {
        const char* name;
        DWORD type;
        std::vector<BYTE> data; // empty: no value at all
        RegistryDirectory answer;
        std::wstring directory;
    } cases[] = {
        {"no such value", REG_SZ, {}, not_found, L"?"},
        {"text", REG_SZ, read_whole_file(L"C:\\KADRY"), found, L"C:\\KADRY"},
        {"one trailing backslash cut", REG_SZ, read_whole_file(L"C:\\KADRY\\"), found, L"C:\\KADRY"},
        {"one trailing slash cut", REG_SZ, read_whole_file(L"C:\\KADRY/"), found, L"C:\\KADRY"},
        {"only one of two separators cut", REG_SZ, read_whole_file(L"C:\\KADRY\\\\"), found, L"C:\\KADRY\\"},
        {"a drive's root keeps its separator", REG_SZ, read_whole_file(L"D:\\"), found, L"D:\\"},
        {"a drive's root with a slash", REG_SZ, read_whole_file(L"D:/"), found, L"D:/"},
        {"a folder of a drive's root cut", REG_SZ, read_whole_file(L"D:\\K\\"), found, L"D:\\K"},
        {"empty text", REG_SZ, read_whole_file(L""), found, L""},
        {"expandable text", REG_EXPAND_SZ, read_whole_file(L"%VELKARIS_KADRY%\\PLACE\\"), found, L"D:\\KADRY\\PLACE"},
        {"an unknown variable stays", REG_EXPAND_SZ, read_whole_file(L"%VELKARIS_NIEMA%\\X"), found,
         L"%VELKARIS_NIEMA%\\X"},
        {"expanded to the buffer's 511 characters", REG_EXPAND_SZ,
         read_whole_file(L"%VELKARIS_LONG%" + std::wstring(211, L'x')), found,
         std::wstring(300, L'L') + std::wstring(211, L'x')},
        {"expanded beyond the buffer", REG_EXPAND_SZ, read_whole_file(L"%VELKARIS_LONG%" + std::wstring(212, L'x')),
         unusable, L"?"},
        {"text of the buffer's 511 characters", REG_SZ, read_whole_file(std::wstring(511, L'x')), found,
         std::wstring(511, L'x')},
        {"text beyond the buffer", REG_SZ, read_whole_file(std::wstring(512, L'x')), unusable, L"?"},
        {"text filling the buffer without a terminator", REG_SZ, read_whole_file(std::wstring(512, L'x'), 0), unusable,
         L"?"},
        {"a number", REG_DWORD,
         std::vector<BYTE>(reinterpret_cast<const BYTE*>(path_bytes), reinterpret_cast<const BYTE*>(path_bytes) + 4),
         unusable, L"?"},
        {"bytes", REG_BINARY, read_whole_file(L"C:\\KADRY"), unusable, L"?"},
        {"a list of texts", REG_MULTI_SZ, read_whole_file(L"C:\\KADRY", 2), unusable, L"?"},
        {"a value of no type", REG_NONE, read_whole_file(L"C:\\KADRY"), unusable, L"?"},
        {"a large number", REG_QWORD, std::vector<BYTE>(8, 0x41), unusable, L"?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one value name, so a row without data would otherwise find the value of
        // the row before it.
        RegDeleteValueW(key.get(), L"Katalog");
        if (!c.data.empty()) {
            // The size is given in bytes and the data is stored as it stands, which is how a text
            // without its terminator gets into the registry.
            ASSERT_EQ(RegSetValueExW(key.get(), L"Katalog", 0, c.type, c.data.data(), DWORD(c.data.size())),
                      ERROR_SUCCESS);
        }
        // The question mark shows whether the buffer was touched: an empty text that is found
        // replaces it with "", a refused value leaves it.
        wchar_t directory[registry_directory_capacity] = {L'?', 0};
        EXPECT_EQ(read_registry_directory(key.get(), L"Katalog", directory), c.answer);
        EXPECT_EQ(std::wstring(directory), c.directory) << "only a found value fills the buffer";
    }
}

} // namespace
