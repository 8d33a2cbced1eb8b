/*
 * Checks how the installation record is written, read back and deleted, on the real registry under
 * HKEY_LOCAL_MACHINE, so the process needs the right to create keys there. The fixture deletes the
 * record before and after each test. A test then lays down its own, through write_install_record
 * or, where exact bytes or types matter, raw through store_katalog. What read_install_record
 * returns, 1 or 0, is checked together with the buffer it fills.
 */
#include "install/install_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/machine/registry_view.h"
#include "support/full_path.h"
#include "support/scoped.h"

namespace {

std::optional<StoredValue> stored(const wchar_t* name) { return stored_value(record_key, name); }

// Stores "Katalog" as raw bytes, so that values the installer would never
// write can be tried.
void store_katalog(const void* data, DWORD bytes, DWORD type = REG_SZ)
{
    ScopedKey key;
    // RegCreateKeyExW opens the key if it is there and makes it if not, so a test may store over
    // an earlier value or start with no key.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, record_key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(),
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.get(), L"Katalog", 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
}

void store_katalog(const std::wstring& text)
{
    // The size counts the terminator: "KADRY" is stored as (5 + 1) * 2 = 12 bytes, and an empty
    // text still as 2.
    store_katalog(text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
}

class InstallRecord : public testing::Test {
protected:
    void SetUp() override
    {
        delete_install_record();
        // A known text in the buffer shows whether a refused read left it alone.
        wcscpy(install_dir, L"C:\\RORURID");
    }
    void TearDown() override { delete_install_record(); }
    wchar_t install_dir[registry_directory_capacity] = {}; // what a read fills in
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
    // 8 characters and the terminator, 9 * 2 bytes: the size shrinks from 22, so nothing of the
    // longer first path is left behind.
    EXPECT_EQ(stored(L"Katalog")->bytes.size(), 18u) << "a new installation overwrites the directory";
}

TEST_F(InstallRecord, WritingNothingLeavesTheRegistryAlone)
{
    write_install_record(L"");
    write_install_record(nullptr);
    EXPECT_FALSE(stored(L"Katalog"));
    EXPECT_EQ(read_install_record(install_dir), 0);
}

TEST_F(InstallRecord, ReadCutsOneTrailingSeparator)
{
    // Only one separator goes, of either kind, so a doubled one keeps its first. A lone backslash
    // becomes an empty directory, and the read still returns 1.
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
        ASSERT_EQ(read_install_record(install_dir), 1) << testing::PrintToString(std::wstring(c.stored));
        EXPECT_STREQ(install_dir, c.read);
    }
}

// A value no installer run writes, as another program or a hand may leave
// it, is read as it stands: it names what start-up then looks at.
TEST_F(InstallRecord, AValueThatIsNoFullPathIsReadAsItStands)
{
    const struct {
        const wchar_t* stored;
        const wchar_t* read;
    } cases[] = {
        {L"", L""},
        {L"\\", L""},
        {L"/", L""},
        {L"KADRY", L"KADRY"},
        {L"KADRY\\", L"KADRY"},
        {L"C:", L"C:"},
        {L"C:KADRY", L"C:KADRY"},
        {L".", L"."},
        {L"\\KADRY", L"\\KADRY"},
    };
    for (const auto& c : cases) {
        // Reset for each row, because several rows read as the same text and a read that filled in
        // nothing would otherwise pass on the row before.
        wcscpy(install_dir, L"C:\\RORURID");
        store_katalog(c.stored);
        ASSERT_EQ(read_install_record(install_dir), 1) << testing::PrintToString(std::wstring(c.stored));
        EXPECT_STREQ(install_dir, c.read) << testing::PrintToString(std::wstring(c.stored));
    }
}

TEST_F(InstallRecord, AMissingOrUnfittingValueIsNoRecord)
{
    EXPECT_EQ(read_install_record(install_dir), 0) << "no key";

    ScopedKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, record_key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(),
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(read_install_record(install_dir), 0) << "a key without Katalog";

    store_katalog(std::wstring(512, L'K')); // 1026 bytes with the terminator
    EXPECT_EQ(read_install_record(install_dir), 0);

    // The bytes fit the limit of 1024, but a terminator added to them would need 1026.
    const std::wstring unterminated(512, L'U'); // exactly 1024 bytes, no zero
    store_katalog(unterminated.data(), 1024);
    EXPECT_EQ(read_install_record(install_dir), 0);
    EXPECT_STREQ(install_dir, L"C:\\RORURID") << "a refused read keeps the directory";

    // 511 characters and the terminator are exactly 1024 bytes, the longest text that is accepted.
    const std::wstring longest(511, L'L');
    store_katalog(longest);
    ASSERT_EQ(read_install_record(install_dir), 1);
    EXPECT_EQ(std::wstring(install_dir), longest);

    // The buffer still holds 511 letters from the read before, so the comparison holds only if the
    // read puts a terminator after the 6 characters.
    store_katalog(L"E:\\ABC", 6 * sizeof(wchar_t)); // stored without its terminator
    ASSERT_EQ(read_install_record(install_dir), 1);
    EXPECT_STREQ(install_dir, L"E:\\ABC");
}

TEST_F(InstallRecord, AValueThatIsNotTextIsNoRecordAndExpandableTextIsExpanded)
{
    SetEnvironmentVariableW(L"VELKARIS_DYSK", L"E:");
    // D:\KADRY\ is the text a wrong type would be taken for.
    for (const OddValue& odd : odd_values(L"D:\\KADRY\\", L"%VELKARIS_DYSK%\\KADRY\\")) {
        SCOPED_TRACE(odd.type_name);
        const bool expanded = odd.type == REG_EXPAND_SZ;
        wcscpy(install_dir, L"C:\\RORURID");
        store_katalog(odd.bytes.data(), DWORD(odd.bytes.size()), odd.type);
        EXPECT_EQ(read_install_record(install_dir), expanded ? 1 : 0);
        EXPECT_STREQ(install_dir, expanded ? L"E:\\KADRY" : L"C:\\RORURID");
    }
    SetEnvironmentVariableW(L"VELKARIS_DYSK", nullptr);
}

// "X:" alone is the drive's current directory: an installation in a root
// must come back as the root, or no later run could update or remove it.
TEST_F(InstallRecord, ADrivesRootComesBackAsTheRoot)
{
    // The exception to the cut of a trailing separator: a drive's root keeps its own, whichever of
    // the two it is.
    for (const wchar_t* root : {L"T:\\", L"T:/"}) {
        write_install_record(root);
        ASSERT_EQ(read_install_record(install_dir), 1);
        EXPECT_STREQ(install_dir, root);
        EXPECT_EQ(is_full_path(install_dir), 1);
    }
}

TEST_F(InstallRecord, DeleteRemovesTheKeyAndIsHarmlessWhenAbsent)
{
    write_install_record(L"C:\\RORURID");
    delete_install_record();
    EXPECT_EQ(read_install_record(install_dir), 0);
    EXPECT_FALSE(stored(L"Password"));
    // The fixture relies on this second case, as it deletes before a test when there may be no
    // record.
    delete_install_record();
    EXPECT_EQ(read_install_record(install_dir), 0);
}

} // namespace
