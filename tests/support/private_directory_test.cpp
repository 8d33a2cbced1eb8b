#include "support/private_directory.h"

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "common/scratch_directory.h"
#include "common/text_files.h"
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

std::wstring own_sid()
{
    ScopedHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.out()))
        return L"?";
    union {
        TOKEN_USER user;
        BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } owner;
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenUser, &owner, sizeof owner, &size))
        return L"?";
    return sid_text(owner.user.User.Sid);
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

// Who may do what in the folder, read back from the folder itself: SYSTEM,
// the Administrators and the user running the installer have full control,
// passed on to what is put inside, and nobody else has any right, though
// the temporary folder lets everyone in. Wine keeps a folder's rights as its
// Unix mode, which has no place for the Administrators or for a protected
// list, so there they are not shown.
TEST_F(PrivateDirectoryTest, OnlySystemAdministratorsAndTheUserHaveRightsInIt)
{
    PrivateDirectory directory;
    ASSERT_EQ(directory.create(L"velkaris-firebird"), 1);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL acl = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(directory.path(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    &acl, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS));
    ScopedLocal memory(descriptor);
    ASSERT_NE(acl, nullptr) << "a folder without an access list lets everyone in";

    std::map<std::wstring, DWORD> rights;
    for (DWORD index = 0; index < acl->AceCount; ++index) {
        void* entry = nullptr;
        ASSERT_TRUE(GetAce(acl, index, &entry));
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        ASSERT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE) << "only rights given, none taken";
        const std::wstring sid = sid_text(PSID(&allowed->SidStart));
        EXPECT_EQ(allowed->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
                  OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)
            << utf8(sid) << ": the program put inside gets the same";
        rights[sid] |= allowed->Mask;
    }
    const std::wstring system = L"S-1-5-18", administrators = L"S-1-5-32-544";
    EXPECT_EQ(rights[system], DWORD(FILE_ALL_ACCESS));
    EXPECT_EQ(rights[own_sid()], DWORD(FILE_ALL_ACCESS));
    if (rights.count(administrators)) {
        EXPECT_EQ(rights[administrators], DWORD(FILE_ALL_ACCESS));
    }
    for (const auto& [sid, mask] : rights)
        EXPECT_TRUE(sid == system || sid == administrators || sid == own_sid())
            << utf8(sid) << " has the rights " << std::hex << mask;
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
            ASSERT_TRUE(ScopedFile(CreateFileW((path + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_NEW, 0, nullptr)));
    }
    EXPECT_FALSE(fs::exists(path));
    {
        PrivateDirectory unused;
        EXPECT_STREQ(unused.path(), L"");
    }
    EXPECT_TRUE(fs::is_empty(scratch)) << "nothing else made or left";
}

} // namespace
