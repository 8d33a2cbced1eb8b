// Linked into a test variant of the installer only: before main runs, the
// executable's import slots for CreateFileW and WriteFile are pointed here.
// A file named in the plan (stalled_write.h), once created, gets its first buffer and
// then the run stops where it is, as a run cut off in the middle of a large
// file would be: a case watching from outside cannot miss the moment, however
// busy the machine. The installer's code is the shipped code; every other
// call is the system's.
#include "file_name_key.h"
#include "import_slot.h"
#include "stalled_write.h"

#include <windows.h>

#include <string>

namespace {

using CreateFileFn = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
using WriteFileFn = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
CreateFileFn original_create_file = nullptr;
WriteFileFn original_write_file = nullptr;
std::wstring stalled; // in lower case
HANDLE watched = INVALID_HANDLE_VALUE;

HANDLE WINAPI create_file(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD flags, HANDLE model)
{
    const HANDLE file = original_create_file(path, access, share, security, disposition, flags, model);
    if (file != INVALID_HANDLE_VALUE && (access & GENERIC_WRITE) && file_name_key(path) == stalled)
        watched = file;
    return file;
}

BOOL WINAPI write_file(HANDLE file, LPCVOID bytes, DWORD length, LPDWORD written, LPOVERLAPPED overlapped)
{
    const BOOL wrote = original_write_file(file, bytes, length, written, overlapped);
    if (file == watched && wrote)
        Sleep(INFINITE);
    return wrote;
}

struct StalledWrite {
    StalledWrite()
    {
        const HANDLE plan = CreateFileW(stalled_file_plan, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (plan == INVALID_HANDLE_VALUE)
            return;
        wchar_t name[MAX_PATH] = {};
        DWORD read = 0;
        const BOOL got = ReadFile(plan, name, sizeof(name) - sizeof(wchar_t), &read, nullptr);
        CloseHandle(plan);
        if (!got || read < sizeof(wchar_t))
            return;
        stalled = lowered(std::wstring(name, read / sizeof(wchar_t)));
        redirect("CreateFileW", original_create_file, &create_file);
        redirect("WriteFile", original_write_file, &write_file);
    }
} stalled_write;

} // namespace
