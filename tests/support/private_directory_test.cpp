#include "support/private_directory.h"

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "common/machine/access_list.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/whole_file.h"
#include "support/scoped.h"

namespace {

namespace fs = std::filesystem;

std::wstring sid_text(PSID sid)
{
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return L"?";
    ScopedLocal memory(text);
    return text;
}

class PrivateDirectoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A temporary folder that every user could write to, as C:\Temp is.
        scratch = fresh_scratch_directory(L"private-directory");
        GetEnvironmentVariableW(L"TMP", previous_tmp, MAX_PATH);
        SetEnvironmentVariableW(L"TMP", scratch.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"TMP", previous_tmp);
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    std::wstring scratch;
    wchar_t previous_tmp[MAX_PATH] = {};
};

bool process_is_elevated()
{
    ScopedHandle token;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.out()) &&
           GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated;
}

// Who gets which rights from `acl`.
std::map<std::wstring, DWORD> granted(const ACL* acl)
{
    std::map<std::wstring, DWORD> rights;
    for (DWORD index = 0; index < acl->AceCount; ++index) {
        void* entry = nullptr;
        EXPECT_TRUE(GetAce(const_cast<ACL*>(acl), index, &entry));
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        rights[sid_text(PSID(&allowed->SidStart))] |= allowed->Mask;
    }
    return rights;
}

const std::wstring system_sid = L"S-1-5-18";

// The folder's rights read back by name, a separate open beside the one
// that holds it. Wine runs every program with an administrator's full token
// (TokenElevationTypeFull), so this is an elevated installer's folder: for
// SYSTEM and the Administrators alone, though the temporary folder lets
// everyone in.
//
// Wine keeps no descriptor of a folder, neither in the wineserver nor in an
// extended attribute of the Unix folder: only the Unix mode that it derives
// from the access list. Read back, SYSTEM always has full control, the
// owner (the user) has the rights given to the Administrators or to the
// user, and Everyone has what was given to Everyone or what a folder made
// without an access list gets. What fails here, then: rights for Everyone,
// no list at all, and the Administrators given less than full control. What
// Wine cannot show, and so is not checked: the protection against
// inheritance, the High integrity label, rights for other groups (such as
// Users), and whether the user was named beside the Administrators, which an
// unelevated installer does.
TEST_F(PrivateDirectoryTest, AnElevatedInstallersFolderIsForSystemAndTheAdministratorsAlone)
{
    ASSERT_TRUE(process_is_elevated()) << "the elevated installer's folder is made only by an elevated process";
    PrivateDirectory directory;
    ASSERT_EQ(directory.create(L"velkaris-firebird"), 1);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL acl = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(directory.path(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    &acl, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS));
    ScopedLocal memory(descriptor);
    ASSERT_NE(acl, nullptr) << "a folder without an access list lets everyone in";
    const std::map<std::wstring, DWORD> expected = {{system_sid, FILE_ALL_ACCESS},
                                                    {current_user_sid(),
                                                     FILE_ALL_ACCESS}}; // the Administrators, as Wine shows them
    EXPECT_EQ(granted(acl), expected);
}

// The folder and the program in it are held: not renamed, deleted or
// written by others, and the program is read (and so started) all the same.
TEST_F(PrivateDirectoryTest, TheFolderAndTheProgramAreHeld)
{
    PrivateDirectory directory;
    ASSERT_EQ(directory.create(L"velkaris-firebird"), 1);
    const std::wstring folder = directory.path(), program = folder + L"\\firebird.exe";
    write_whole_file(program, "MZ");
    ASSERT_EQ(directory.hold_file(program.c_str()), 1);
    EXPECT_FALSE(MoveFileExW(folder.c_str(), (scratch + L"\\moved").c_str(), 0));
    EXPECT_FALSE(RemoveDirectoryW(folder.c_str()));
    EXPECT_FALSE(ScopedFile(CreateFileW(program.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr)));
    EXPECT_FALSE(DeleteFileW(program.c_str()));
    EXPECT_TRUE(ScopedFile(CreateFileW(program.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, 0, nullptr)))
        << "readers are let in, as the program's start is";
    EXPECT_EQ(directory.delete_file(), 1);
    EXPECT_FALSE(fs::exists(program)) << "deleted through its handle";

    fs::create_directories(folder + L"\\subfolder");
    EXPECT_EQ(directory.hold_file((folder + L"\\subfolder").c_str()), 0) << "a folder is no program";
}

// Folders that earlier runs left behind go, files and all; the one that a
// running installer holds, and a file named like one, stay.
TEST_F(PrivateDirectoryTest, FoldersLeftBehindGoUnlessARunningInstallerHoldsThem)
{
    const std::wstring left = scratch + L"\\velkaris-firebird-1-2-3-0";
    fs::create_directories(left);
    for (const wchar_t* name : {L"firebird.exe", L"firebird.exe.tmp"})
        write_whole_file(left + L"\\" + name, "MZ");
    const std::wstring file = scratch + L"\\velkaris-firebird-4-5-6-0";
    write_whole_file(file, "cudzy plik");
    PrivateDirectory running;
    ASSERT_EQ(running.create(L"velkaris-firebird"), 1);
    write_whole_file(std::wstring(running.path()) + L"\\firebird.exe", "MZ");

    remove_left_private_directories(L"velkaris-firebird");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(read_whole_file(file), "cudzy plik");
    EXPECT_TRUE(fs::exists(std::wstring(running.path()) + L"\\firebird.exe"));
}

TEST_F(PrivateDirectoryTest, ItGoesWithItsFilesOnEveryWayOut)
{
    std::wstring path;
    {
        PrivateDirectory directory;
        ASSERT_EQ(directory.create(L"velkaris-firebird"), 1);
        path = directory.path();
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(scratch)) << "under the temporary folder";
        EXPECT_EQ(fs::path(path).filename().wstring().rfind(L"velkaris-firebird-", 0), 0u);
        for (const wchar_t* name : {L"firebird.exe", L"firebird.exe.tmp"})
            ASSERT_TRUE(ScopedFile(CreateFileW((path + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                                               nullptr)));
    }
    EXPECT_FALSE(fs::exists(path));
    {
        PrivateDirectory unused;
        EXPECT_STREQ(unused.path(), L"");
    }
    EXPECT_TRUE(fs::is_empty(scratch)) << "nothing else made or left";
}

} // namespace
