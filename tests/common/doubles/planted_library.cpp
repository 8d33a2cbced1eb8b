// A library of ours under the name of a system library, planted beside a copy
// of the installer: when anything loads it, it appends its own path, one
// UTF-8 line, to the file that VELKARIS_PLANTED_MARKS names.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    wchar_t marks[MAX_PATH], self[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"VELKARIS_PLANTED_MARKS", marks, MAX_PATH);
    const DWORD self_length = GetModuleFileNameW(instance, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || self_length == 0 || self_length >= MAX_PATH)
        return TRUE;
    char line[4 * MAX_PATH + 2];
    int bytes = WideCharToMultiByte(CP_UTF8, 0, self, int(self_length), line, sizeof line - 2, nullptr, nullptr);
    line[bytes++] = '\r';
    line[bytes++] = '\n';
    HANDLE file = CreateFileW(marks, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return TRUE;
    DWORD written = 0;
    WriteFile(file, line, DWORD(bytes), &written, nullptr);
    CloseHandle(file);
    return TRUE;
}
