/*
 * Translates a file's access list to SDDL text and back, with a security descriptor as the step
 * between, and gives the current user's SID in the form such text uses. Each block that Windows
 * allocates is handed to a ScopedLocal once the call that made it has succeeded.
 */
#include "common/machine/access_list.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "support/scoped.h"

std::wstring access_list(const std::wstring& path)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL list = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return L"unreadable";
    // The list points into the descriptor's block, so the descriptor alone is to be released.
    ScopedLocal memory(descriptor);
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                              &text, nullptr))
        return L"unreadable";
    ScopedLocal text_memory(text);
    return text;
}

bool set_own_access_list(const std::wstring& path, const std::wstring& sddl)
{
    PSECURITY_DESCRIPTOR wanted = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &wanted, nullptr))
        return false;
    ScopedLocal memory(wanted);
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    // The protected flag keeps the parent folder's inheritable entries out; without it they would
    // be merged into the list. The list lies inside the wanted descriptor, which must therefore
    // outlive this call.
    return GetSecurityDescriptorDacl(wanted, &present, &list, &defaulted) &&
           SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                 list, nullptr) == ERROR_SUCCESS;
}

std::wstring current_user_sid()
{
    ScopedHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.out()))
        return L"?";
    // The system writes the SID behind the TOKEN_USER that points to it. The byte array leaves
    // room for the longest SID, so one call is enough without asking for the size first.
    union {
        TOKEN_USER user;
        BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } owner;
    DWORD size = 0;
    wchar_t* text = nullptr;
    if (!GetTokenInformation(token.get(), TokenUser, &owner, sizeof owner, &size) ||
        !ConvertSidToStringSidW(owner.user.User.Sid, &text))
        return L"?";
    ScopedLocal memory(text);
    return text;
}
