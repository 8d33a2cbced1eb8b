/*
 * Checks what read_installed_kind reports for a program directory by laying real files out at a
 * drive's root and comparing the kind, server name and server directory it returns. The table of
 * cases is built at run time, because many rows use the names of the computer the tests run on.
 * The fixture gives each case an empty program directory and puts the current directory back
 * afterwards. The test body takes one row by its index, writes the files that row asks for,
 * changes the current directory and only then reads the kind.
 */
#include "install/installed_kind.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/expected/expected_installation.h"
#include "common/harness/case_names.h"
#include "common/machine/own_names.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"

namespace {

namespace fs = std::filesystem;

// At a drive's root, so that every form of a relative path can be made to
// resolve to it from some current directory.
const std::wstring program = L"C:\\KADRY-RODZAJ";

// The name with the case of every letter turned over.
std::wstring other_case(std::wstring name)
{
    // Works in place on the by-value copy, one character at a time. Digits and hyphens reach the
    // upper-case branch and stay as they are, so "Pc-01" becomes "pC-01".
    for (wchar_t& c : name) {
        if (IsCharUpperW(c))
            CharLowerBuffW(&c, 1);
        else
            CharUpperBuffW(&c, 1);
    }
    return name;
}

// The files only the test kind writes.
const wchar_t* const test_kind_files[] = {
    L"firebird.conf", L"ib_util.dll",      L"icudt30.dll",       L"icuin30.dll",
    L"icuuc30.dll",   L"msvcp80.dll",      L"msvcr80.dll",       L"Microsoft.VC80.CRT.manifest",
    L"firebird.msg",  L"intl\\fbintl.dll", L"intl\\fbintl.conf", L"udf\\kr_udf.dll",
};

enum class TestFiles { none, all, all_but_one };

// One case: what is put on disk, where the process stands, and what must be read back. Rows are
// filled by position, so a new field belongs at the end with a default, as the last two have, or
// every row must change.
struct KindRow {
    // Also becomes part of the test's name through case_name, and gtest refuses duplicate names
    // within a suite, so it must differ between rows.
    std::string why;
    std::wstring server;  // velkaris.cfg's server part, with its ":"; empty: no velkaris.cfg
    std::wstring stored;  // the directory that follows it
    std::wstring current; // the current directory while the kind is read; empty: the program directory's parent
    InstallType type;
    std::wstring shown_name; // the client kind's fields
    std::wstring shown_directory;
    TestFiles test_files = TestFiles::none;
    std::wstring directory = program; // the one asked about
};

// Called anew for the row count, for each test name and inside each test, so it must return the
// same rows in the same order every time.
std::vector<KindRow> kind_rows()
{
    const std::wstring netbios = own_name(ComputerNameNetBIOS);
    const std::wstring host = own_name(ComputerNameDnsHostname);
    const std::wstring full = own_name(ComputerNameDnsFullyQualified);
    // The server kind needs both halves to match: a name of this computer and the full path of the
    // program directory, with letter case and a closing backslash making no difference.
    // "..\KADRY-RODZAJ" read from C:\windows would resolve to C:\KADRY-RODZAJ, yet the client kind
    // is expected.
    return {
        {"as the server kind writes it", L"localhost:", program, L"", INSTALL_SERVER, L"", L""},
        {"localhost in capitals, the directory in small letters", L"LOCALHOST:", L"c:\\kadry-rodzaj\\", L"",
         INSTALL_SERVER, L"", L""},
        {"the loopback address", L"127.0.0.1:", program, L"", INSTALL_SERVER, L"", L""},
        {"the NetBIOS name", netbios + L":", program, L"", INSTALL_SERVER, L"", L""},
        {"the NetBIOS name in the other case", other_case(netbios) + L":", program, L"", INSTALL_SERVER, L"", L""},
        {"the DNS host name", host + L":", program, L"", INSTALL_SERVER, L"", L""},
        {"the DNS host name in the other case", other_case(host) + L":", program, L"", INSTALL_SERVER, L"", L""},
        {"the fully qualified DNS name", full + L":", program, L"", INSTALL_SERVER, L"", L""},
        {"the fully qualified DNS name in the other case", other_case(full) + L":", program, L"", INSTALL_SERVER, L"",
         L""},

        {"another computer", L"SERWER-INNY:", program, L"", INSTALL_CLIENT, L"SERWER-INNY", program},
        {"the own name and more", netbios + L"-INNY:", program, L"", INSTALL_CLIENT, netbios + L"-INNY", program},
        {"the own name with a port", netbios + L"/3050:", program, L"", INSTALL_CLIENT, netbios + L"/3050", program},
        {"no name at all", L":", program, L"", INSTALL_CLIENT, L":", program},
        {"another loopback address", L"127.0.0.2:", program, L"", INSTALL_CLIENT, L"127.0.0.2", program},
        {"the own name and another directory", netbios + L":", L"D:\\DANE", L"", INSTALL_CLIENT, netbios, L"D:\\DANE"},
        {"localhost and another directory", L"localhost:", L"C:\\KADRY-RODZAJ\\BAZY", L"", INSTALL_CLIENT,
         L"localhost", L"C:\\KADRY-RODZAJ\\BAZY"},

        // Each from a current directory against which it would name the
        // program directory.
        {"localhost and the directory from the root of the current drive", L"localhost:", L"\\KADRY-RODZAJ",
         L"C:\\windows", INSTALL_CLIENT, L"localhost", L"\\KADRY-RODZAJ"},
        {"localhost and the bare name of the directory", L"localhost:", L"KADRY-RODZAJ", L"C:\\", INSTALL_CLIENT,
         L"localhost", L"KADRY-RODZAJ"},
        {"localhost and the directory one level up", L"localhost:", L"..\\KADRY-RODZAJ", L"C:\\windows",
         INSTALL_CLIENT, L"localhost", L"..\\KADRY-RODZAJ"},
        {"localhost and the directory on the drive without its root", L"localhost:", L"C:KADRY-RODZAJ", L"C:\\",
         INSTALL_CLIENT, L"localhost", L"C:KADRY-RODZAJ"},
        {"localhost and the current directory", L"localhost:", L".", program, INSTALL_CLIENT, L"localhost", L"."},
        {"the own name and the bare name of the directory", netbios + L":", L"KADRY-RODZAJ", L"C:\\", INSTALL_CLIENT,
         netbios, L"KADRY-RODZAJ"},
        {"a program directory that is not a full path", L"localhost:", program, L"C:\\", INSTALL_CLIENT, L"localhost",
         program, TestFiles::none, L"KADRY-RODZAJ"},

        {"no velkaris.cfg", L"", L"", L"", INSTALL_CLIENT, L"", L""},
        {"no velkaris.cfg and every file of the test kind", L"", L"", L"", INSTALL_TEST, L"", L"", TestFiles::all},
        {"no velkaris.cfg and a file of the test kind missing", L"", L"", L"", INSTALL_CLIENT, L"", L"",
         TestFiles::all_but_one},
        {"the server kind's velkaris.cfg beside the test kind's files", L"localhost:", program, L"", INSTALL_CLIENT,
         L"", L"", TestFiles::all},
    };
}

class InstalledKindRead : public testing::TestWithParam<size_t> {
protected:
    void SetUp() override
    {
        wchar_t current[MAX_PATH];
        ASSERT_TRUE(GetCurrentDirectoryW(DWORD(std::size(current)), current));
        // The current directory belongs to the whole process, so a case that changed it would
        // otherwise affect the tests after it.
        started_in = current;
        std::error_code ignored;
        fs::remove_all(program, ignored);
        // create_directory returns false for a directory that already exists, so leftovers that
        // could not be removed stop the case here.
        ASSERT_TRUE(fs::create_directory(program));
    }
    void TearDown() override
    {
        // Comes before the removal: one row makes the program directory current, and Windows does
        // not remove a directory that is in use that way.
        SetCurrentDirectoryW(started_in.c_str());
        std::error_code ignored;
        fs::remove_all(program, ignored);
    }
    std::wstring started_in;
};

TEST_P(InstalledKindRead, FromWhatTheProgramDirectoryHolds)
{
    // A copy, since the vector it comes from is gone at the end of this statement.
    const KindRow row = kind_rows()[GetParam()];
    // With an empty name, the own-name rows would shrink to ":", which is the row for no name at
    // all.
    ASSERT_FALSE(own_name(ComputerNameNetBIOS).empty());
    if (!row.server.empty()) {
        ASSERT_TRUE(write_whole_file(program + L"\\velkaris.cfg",
                                     expected_configuration(ansi(row.server), ansi(row.server + row.stored), false)));
    }
    // Of the 12 files, all_but_one lays 11 and leaves out the last, udf\kr_udf.dll.
    const size_t laid = row.test_files == TestFiles::all           ? std::size(test_kind_files)
                        : row.test_files == TestFiles::all_but_one ? std::size(test_kind_files) - 1
                                                                   : 0;
    // Made in every case, so the rows without test kind files also show that the empty folders
    // alone do not make a test kind.
    fs::create_directory(program + L"\\intl");
    fs::create_directory(program + L"\\udf");
    for (size_t i = 0; i < laid; ++i)
        ASSERT_TRUE(write_whole_file(program + L"\\" + test_kind_files[i], "plik"));
    ASSERT_TRUE(SetCurrentDirectoryW(row.current.empty() ? L"C:\\" : row.current.c_str()));

    // Not always the directory written to above: one row passes the bare KADRY-RODZAJ from C:\,
    // which names the same place but is not a full path.
    const InstalledKind kind = read_installed_kind(row.directory.c_str());
    EXPECT_EQ(kind.type, row.type);
    // The name is expected without its separator, "SERWER-INNY" for "SERWER-INNY:", but a lone ":"
    // comes back as it is.
    EXPECT_EQ(std::wstring(kind.server_name), row.shown_name);
    EXPECT_EQ(std::wstring(kind.server_directory), row.shown_directory);
}

INSTANTIATE_TEST_SUITE_P(Rows, InstalledKindRead, testing::Range(size_t(0), kind_rows().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return case_name(kind_rows()[info.param].why);
                         });

} // namespace
