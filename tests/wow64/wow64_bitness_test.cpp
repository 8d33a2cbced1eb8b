// What the 32-bit installer does differently on 64-bit Windows, checked in
// its own process: the platform question, and the registry views it writes
// and reads (the Firebird instance's views: firebird_instance_test.cpp). The sizes of what it shares with the system
// and the client library are checked where they are declared, when the 32-bit build compiles.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "common/machine/firebird_registry.h"
#include "common/machine/registry_view.h"
#include "install/firebird_instance.h"
#include "install/install_record.h"
#include "support/scoped.h"

namespace {

std::wstring katalog_in(const wchar_t* path, REGSAM view) { return value_text(path, L"Katalog", view); }

void delete_record_in(REGSAM view)
{
    ScopedKey software;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | view, software.out()) == ERROR_SUCCESS)
        RegDeleteTreeW(software.get(), L"TARVO");
}

TEST(Wow64, TheProgramIsA32BitProcessOn64BitWindows)
{
    EXPECT_EQ(sizeof(void*), 4u);
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    EXPECT_TRUE(wow64) << "the prefix is a 64-bit one";
    EXPECT_EQ(is_wow64(), 1);
}

class Wow64Registry : public testing::Test {
protected:
    void SetUp() override { TearDown(); }
    void TearDown() override
    {
        delete_record_in(KEY_WOW64_32KEY);
        delete_record_in(KEY_WOW64_64KEY);
        delete_firebird_keys();
    }
};

// The 64-bit side of the system (a 64-bit program, regedit) finds the record
// under Software\WOW6432Node\TARVO.
TEST_F(Wow64Registry, TheRecordLiesInThe32BitViewOnly)
{
    write_install_record(L"D:\\KADRY");
    EXPECT_EQ(katalog_in(L"Software\\WOW6432Node\\TARVO", KEY_WOW64_64KEY), L"D:\\KADRY");
    EXPECT_EQ(katalog_in(L"Software\\TARVO", KEY_WOW64_32KEY), L"D:\\KADRY");
    EXPECT_FALSE(key_exists(L"Software\\TARVO", KEY_WOW64_64KEY)) << "nothing in the 64-bit view";

    delete_install_record();
    EXPECT_FALSE(key_exists(L"Software\\WOW6432Node\\TARVO", KEY_WOW64_64KEY));
    EXPECT_FALSE(key_exists(L"Software\\TARVO", KEY_WOW64_64KEY));
}

TEST_F(Wow64Registry, ARecordInThe64BitViewIsNotThisProgramsRecord)
{
    ScopedKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\TARVO", 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                              nullptr, key.out(), nullptr),
              ERROR_SUCCESS);
    const wchar_t directory[] = L"E:\\ELSEWHERE";
    ASSERT_EQ(RegSetValueExW(key.get(), L"Katalog", 0, REG_SZ, reinterpret_cast<const BYTE*>(directory),
                             sizeof directory),
              ERROR_SUCCESS);
    key.reset();

    wchar_t install_dir[registry_directory_capacity] = L"C:\\RORURID";
    EXPECT_EQ(read_install_record(install_dir), 0);
    EXPECT_STREQ(install_dir, L"C:\\RORURID");
    delete_install_record();
    EXPECT_EQ(katalog_in(L"Software\\TARVO", KEY_WOW64_64KEY), L"E:\\ELSEWHERE") << "and not this program's to delete";
}

} // namespace
