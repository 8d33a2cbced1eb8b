// Linked into a test variant of the installer only: before main runs, the
// executable's import slot for CreateFileW is pointed here, so that opening
// a file named in the environment for nothing but its access list is
// refused as Windows refuses it when that list denies the installer's
// account. Wine keeps no file's own list, so it cannot lay such a file
// down. The installer's code is the shipped code; every other open is the
// system's.
#include "file_name_key.h"
#include "import_slot.h"
#include "sealed_lists.h"

#include <windows.h>

#include <string>

namespace {

using CreateFileFn = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
CreateFileFn original_create_file = nullptr;
std::wstring sealed; // ";name;name;", in lower case

bool is_sealed(const wchar_t* path)
{
    const std::wstring name = file_name_key(path);
    return !name.empty() && sealed.find(L";" + name + L";") != std::wstring::npos;
}

HANDLE WINAPI create_file(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD flags, HANDLE model)
{
    if (access == READ_CONTROL && is_sealed(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return original_create_file(path, access, share, security, disposition, flags, model);
}

struct SealedLists {
    SealedLists()
    {
        wchar_t names[512] = {};
        const DWORD length = GetEnvironmentVariableW(sealed_files_variable, names, 512);
        if (!length || length >= 512)
            return;
        sealed = L";" + lowered(names) + L";";
        redirect("CreateFileW", original_create_file, &create_file);
    }
} sealed_lists;

} // namespace
