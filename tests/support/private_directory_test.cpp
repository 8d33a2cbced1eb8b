#include "support/private_directory.h"

#include <aclapi.h>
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

TEST_F(PrivateDirectoryTest, OnlySystemAdministratorsAndTheUserMayChangeItNothingInherited)
{
    PrivateDirectory directory;
    ASSERT_EQ(directory.create(L"velkaris-firebird"), 1);
    const fs::path made(directory.path());
    EXPECT_EQ(made.parent_path(), fs::path(scratch));
    EXPECT_EQ(made.filename().wstring().rfind(L"velkaris-firebird-", 0), 0u);

    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL acl = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(directory.path(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    &acl, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS));
    ScopedLocal memory(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "nothing inherited from the temporary folder";
    ASSERT_NE(acl, nullptr);
    std::set<std::wstring> granted;
    for (DWORD index = 0; index < acl->AceCount; ++index) {
        void* entry = nullptr;
        ASSERT_TRUE(GetAce(acl, index, &entry));
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        ASSERT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(allowed->Mask & FILE_ALL_ACCESS, DWORD(FILE_ALL_ACCESS));
        granted.insert(sid_text(PSID(&allowed->SidStart)));
    }
    EXPECT_EQ(granted, (std::set<std::wstring>{L"S-1-5-18", L"S-1-5-32-544", own_sid()}));
}

TEST_F(PrivateDirectoryTest, ItGoesWithItsFilesOnEveryWayOut)
{
    std::wstring path;
    {
        PrivateDirectory directory;
        ASSERT_EQ(directory.create(L"velkaris-firebird"), 1);
        path = directory.path();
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
