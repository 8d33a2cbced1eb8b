#include "support/private_directory.h"

#include <sddl.h>

#include "support/format.h"
#include "support/held_entry.h"
#include "support/path_join.h"

namespace {

// The directory is held against deletion and renaming by anyone else.
// Writing stays shared: the extraction puts the program in place by a
// rename, which opens the directory to add a file, and the access list
// alone decides who may do that.
constexpr DWORD directory_access = DELETE | FILE_LIST_DIRECTORY;
constexpr DWORD directory_sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Whether the process runs elevated; false when that cannot be read.
bool read_elevation(HANDLE token, bool& elevated)
{
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size))
        return false;
    elevated = elevation.TokenIsElevated != 0;
    return true;
}

// The temporary folder with its trailing separator; false when it does not fit.
bool temporary_folder(wchar_t (&temp)[MAX_PATH])
{
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    return length != 0 && length < MAX_PATH;
}

// The descriptor the directory is made with, into `descriptor`; false when it
// cannot be made. Protected, so that nothing is inherited from the folder
// above, and passed on to the program put inside. Elevated: full control for
// SYSTEM and the Administrators alone, and a High integrity label that keeps
// lower programs from writing there. The label needs no privilege, as an elevated
// process runs at High integrity or above; a directory that cannot carry it
// is not used (no fallback without it), since the program would then be
// started elevated from a folder we could not protect. Not elevated: the
// user running the installer too, or its own program could not be written.
bool private_directory_security(ScopedLocal& descriptor)
{
    ScopedHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.out()))
        return false;
    bool elevated = false;
    if (!read_elevation(token.get(), elevated))
        return false;
    wchar_t text[256];
    if (elevated) {
        if (!format_text(text, L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)S:(ML;OICI;NW;;;HI)"))
            return false;
    } else {
        union {
            TOKEN_USER user;
            BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
        } owner;
        DWORD size = 0;
        if (!GetTokenInformation(token.get(), TokenUser, &owner, sizeof owner, &size))
            return false;
        wchar_t* sid_text = nullptr;
        if (!ConvertSidToStringSidW(owner.user.User.Sid, &sid_text))
            return false;
        ScopedLocal sid_memory(sid_text);
        if (!format_text(text, L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;%ls)", sid_text))
            return false;
    }
    PSECURITY_DESCRIPTOR made = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &made, nullptr))
        return false;
    descriptor.reset(made);
    return true;
}

} // namespace

PrivateDirectory::~PrivateDirectory()
{
    delete_file();
    // One more try, through the listing, for a program not released yet.
    file_.reset();
    if (directory_)
        delete_held_folder(directory_, path_);
}

bool PrivateDirectory::create(const wchar_t* prefix)
{
    if (path_[0])
        return false;
    ScopedLocal descriptor;
    if (!private_directory_security(descriptor))
        return false;
    SECURITY_ATTRIBUTES security{sizeof security, descriptor.get(), FALSE};
    wchar_t temp[MAX_PATH];
    if (!temporary_folder(temp))
        return false;
    wchar_t directory[MAX_PATH];
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!format_text(directory, L"%ls%ls-%lu-%lu-%d", temp, prefix, GetCurrentProcessId(), GetTickCount(),
                         attempt))
            return false;
        if (CreateDirectoryW(directory, &security)) {
            BY_HANDLE_FILE_INFORMATION information;
            if (open_held(directory, directory_access, directory_sharing, directory_, information) != Held::folder) {
                directory_.reset();
                return false;
            }
            format_text(path_, L"%ls", directory);
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

bool PrivateDirectory::hold_file(const wchar_t* file)
{
    if (!directory_ || file_)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    if (open_held(file, GENERIC_READ | DELETE, FILE_SHARE_READ, file_, information) != Held::file) {
        file_.reset();
        return false;
    }
    return true;
}

bool PrivateDirectory::delete_file()
{
    if (!file_)
        return true;
    if (!delete_held(file_.get()))
        return false;
    file_.reset();
    return true;
}

void remove_left_private_directories(const wchar_t* prefix)
{
    wchar_t temp[MAX_PATH];
    wchar_t pattern[MAX_PATH + name_capacity]; // the folder, the prefix and "-*"
    if (!temporary_folder(temp) || !format_text(pattern, L"%ls%ls-*", temp, prefix))
        return;
    WIN32_FIND_DATAW found;
    ScopedFind search(FindFirstFileW(pattern, &found));
    if (!search)
        return;
    do {
        const DWORD attributes = found.dwFileAttributes;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        wchar_t path[MAX_PATH];
        if (!format_text(path, L"%ls%ls", temp, found.cFileName))
            continue;
        // A running installer holds its own against deletion: busy, and left.
        ScopedFile folder;
        BY_HANDLE_FILE_INFORMATION information;
        if (open_held(path, directory_access, directory_sharing, folder, information) == Held::folder)
            delete_held_folder(folder, path);
    } while (FindNextFileW(search.get(), &found));
}
