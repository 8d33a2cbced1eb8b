#include "support/private_directory.h"

#include <sddl.h>

#include "support/format.h"
#include "support/path_join.h"
#include "support/scoped.h"

namespace {

// The security such a directory is made with: SYSTEM, the Administrators
// and this process's user get full control, and the access list is
// protected, so nothing is inherited from the folder above. 1 with
// `descriptor` set.
int private_directory_security(ScopedLocal& descriptor)
{
    ScopedHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.out()))
        return 0;
    union {
        TOKEN_USER user;
        BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } owner;
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenUser, &owner, sizeof owner, &size))
        return 0;
    wchar_t* sid_text = nullptr;
    if (!ConvertSidToStringSidW(owner.user.User.Sid, &sid_text))
        return 0;
    ScopedLocal sid_memory(sid_text);
    wchar_t text[256];
    if (!format_text(text, L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;%ls)", sid_text))
        return 0;
    PSECURITY_DESCRIPTOR made = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &made, nullptr))
        return 0;
    descriptor.reset(made);
    return 1;
}

// Deletes the files directly in `directory`, then the directory.
void remove_directory_and_files(const wchar_t* directory)
{
    wchar_t pattern[MAX_PATH + 4];
    if (!format_text(pattern, L"%ls\\*", directory))
        return;
    WIN32_FIND_DATAW found;
    ScopedFind search(FindFirstFileW(pattern, &found));
    if (search) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            wchar_t file[MAX_PATH + 4];
            if (join_path(file, directory, found.cFileName))
                DeleteFileW(file);
        } while (FindNextFileW(search.get(), &found));
    }
    RemoveDirectoryW(directory);
}

} // namespace

PrivateDirectory::~PrivateDirectory()
{
    if (path_[0])
        remove_directory_and_files(path_);
}

int PrivateDirectory::create(const wchar_t* prefix)
{
    if (path_[0])
        return 0;
    ScopedLocal descriptor;
    if (!private_directory_security(descriptor))
        return 0;
    SECURITY_ATTRIBUTES security{sizeof security, descriptor.get(), FALSE};
    wchar_t temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH)
        return 0;
    wchar_t directory[MAX_PATH];
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!format_text(directory, L"%ls%ls-%lu-%lu-%d", temp, prefix, GetCurrentProcessId(), GetTickCount(),
                         attempt))
            return 0;
        if (CreateDirectoryW(directory, &security)) {
            format_text(path_, L"%ls", directory);
            return 1;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return 0;
    }
    return 0;
}
