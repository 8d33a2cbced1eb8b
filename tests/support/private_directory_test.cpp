#include "support/private_directory.h"

#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "common/scratch_directory.h"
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

// Wine keeps no access list of its own on a folder here (it shows one made
// from the Unix mode), so the descriptor the folder is made with is read.
TEST_F(PrivateDirectoryTest, OnlySystemAdministratorsAndTheUserMayChangeItNothingInherited)
{
    ScopedLocal descriptor;
    ASSERT_EQ(private_directory_security(descriptor), 1);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor.get(), &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "nothing inherited from the temporary folder";
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor.get(), &present, &acl, &defaulted));
    ASSERT_TRUE(present);
    ASSERT_NE(acl, nullptr);
    std::set<std::wstring> granted;
    for (DWORD index = 0; index < acl->AceCount; ++index) {
        void* entry = nullptr;
        ASSERT_TRUE(GetAce(acl, index, &entry));
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        ASSERT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(allowed->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
                  OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE) << "the program inside gets the same";
        EXPECT_EQ(allowed->Mask & FILE_ALL_ACCESS, DWORD(FILE_ALL_ACCESS));
        granted.insert(sid_text(PSID(&allowed->SidStart)));
    }
    EXPECT_EQ(granted, (std::set<std::wstring>{L"S-1-5-18", L"S-1-5-32-544", own_sid()}));
    EXPECT_EQ(acl->AceCount, 3);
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
