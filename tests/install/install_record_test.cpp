#include "install/install_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/installer_state.h"
#include "support/scoped.h"

namespace {

struct StoredValue {
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

std::optional<StoredValue> stored(const wchar_t* name)
{
    ScopedKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\TARVO", 0, KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS)
        return std::nullopt;
    StoredValue value;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.bytes.resize(size);
    RegQueryValueExW(key.get(), name, nullptr, &value.type, value.bytes.data(), &size);
    return value;
}

// Stores "Katalog" as raw bytes, so that values the installer would never
// write can be tried.
void store_katalog(const void* data, DWORD bytes, DWORD type = REG_SZ)
{
    ScopedKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\TARVO", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.out(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.get(), L"Katalog", 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
}

void store_katalog(const std::wstring& text)
{
    store_katalog(text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
}

class InstallRecord : public testing::Test {
protected:
    void SetUp() override
    {
        delete_install_record();
        wcscpy(installer_state.install_dir, L"C:\\RORURID");
    }
    void TearDown() override { delete_install_record(); }
};

TEST_F(InstallRecord, WriteStoresTheDirectoryAndAnEmptyPassword)
{
    write_install_record(L"C:\\RORURID");
    auto katalog = stored(L"Katalog");
    ASSERT_TRUE(katalog);
    EXPECT_EQ(katalog->type, DWORD(REG_SZ));
    ASSERT_EQ(katalog->bytes.size(), 22u) << "10 characters and the terminator";
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(katalog->bytes.data()), L"C:\\RORURID");

    auto password = stored(L"Password");
    ASSERT_TRUE(password);
    EXPECT_EQ(password->type, DWORD(REG_SZ));
    EXPECT_EQ(password->bytes, (std::vector<BYTE>{0, 0}));

    write_install_record(L"D:\\KADRY");
    EXPECT_EQ(stored(L"Katalog")->bytes.size(), 18u) << "a new installation overwrites the directory";
}

TEST_F(InstallRecord, WritingNothingLeavesTheRegistryAlone)
{
    write_install_record(L"");
    write_install_record(nullptr);
    EXPECT_FALSE(stored(L"Katalog"));
    EXPECT_EQ(read_install_record(), 0);
}

TEST_F(InstallRecord, ReadCutsOneTrailingSeparator)
{
    const struct {
        const wchar_t* stored;
        const wchar_t* read;
    } cases[] = {
        {L"D:\\KADRY\\", L"D:\\KADRY"},
        {L"D:\\KADRY\\\\", L"D:\\KADRY\\"},
        {L"D:/KADRY/", L"D:/KADRY"},
        {L"D:\\KADRY", L"D:\\KADRY"},
        {L"\\", L""},
    };
    for (const auto& c : cases) {
        write_install_record(c.stored);
        ASSERT_EQ(read_install_record(), 1) << testing::PrintToString(std::wstring(c.stored));
        EXPECT_STREQ(installer_state.install_dir, c.read);
    }
}

TEST_F(InstallRecord, AMissingOrUnfittingValueIsNoRecord)
{
    EXPECT_EQ(read_install_record(), 0) << "no key";

    ScopedKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\TARVO", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.out(), nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(read_install_record(), 0) << "a key without Katalog";

    store_katalog(std::wstring(512, L'K')); // 1026 bytes with the terminator
    EXPECT_EQ(read_install_record(), 0);

    const std::wstring unterminated(512, L'U'); // exactly 1024 bytes, no zero
    store_katalog(unterminated.data(), 1024);
    EXPECT_EQ(read_install_record(), 0);
    EXPECT_STREQ(installer_state.install_dir, L"C:\\RORURID") << "a refused read keeps the directory";

    const std::wstring longest(511, L'L');
    store_katalog(longest);
    ASSERT_EQ(read_install_record(), 1);
    EXPECT_EQ(std::wstring(installer_state.install_dir), longest);

    store_katalog(L"E:\\ABC", 6 * sizeof(wchar_t)); // stored without its terminator
    ASSERT_EQ(read_install_record(), 1);
    EXPECT_STREQ(installer_state.install_dir, L"E:\\ABC");
}

TEST_F(InstallRecord, AValueThatIsNotTextIsNoRecordAndExpandableTextIsExpanded)
{
    SetEnvironmentVariableW(L"VELKARIS_DYSK", L"E:");
    const std::wstring path = L"D:\\KADRY\\"; // the text a wrong type would be taken for
    const std::wstring listed = path + std::wstring(1, L'\0');
    const std::wstring expandable = L"%VELKARIS_DYSK%\\KADRY\\";
    const DWORD number = 0x003A0044; // "D:" read as text
    const struct {
        const char* type_name;
        DWORD type;
        const void* data;
        DWORD bytes;
        int read;
        const wchar_t* install_dir;
    } cases[] = {
        {"REG_DWORD", REG_DWORD, &number, sizeof number, 0, L"C:\\RORURID"},
        {"REG_BINARY", REG_BINARY, path.c_str(), DWORD((path.size() + 1) * 2), 0, L"C:\\RORURID"},
        {"REG_MULTI_SZ", REG_MULTI_SZ, listed.c_str(), DWORD((listed.size() + 1) * 2), 0, L"C:\\RORURID"},
        {"REG_EXPAND_SZ", REG_EXPAND_SZ, expandable.c_str(), DWORD((expandable.size() + 1) * 2), 1, L"E:\\KADRY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type_name);
        wcscpy(installer_state.install_dir, L"C:\\RORURID");
        store_katalog(c.data, c.bytes, c.type);
        EXPECT_EQ(read_install_record(), c.read);
        EXPECT_STREQ(installer_state.install_dir, c.install_dir);
    }
    SetEnvironmentVariableW(L"VELKARIS_DYSK", nullptr);
}

TEST_F(InstallRecord, DeleteRemovesTheKeyAndIsHarmlessWhenAbsent)
{
    write_install_record(L"C:\\RORURID");
    delete_install_record();
    EXPECT_EQ(read_install_record(), 0);
    EXPECT_FALSE(stored(L"Password"));
    delete_install_record();
    EXPECT_EQ(read_install_record(), 0);
}

} // namespace
