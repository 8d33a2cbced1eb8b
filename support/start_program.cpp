#include "support/start_program.h"

#include <windows.h>

#include <cwchar>

#include "support/format.h"

namespace {

// The folder part of `path`, without its last separator; false when there is none
// or it would not fit.
bool program_folder(const wchar_t* path, wchar_t (&folder)[MAX_PATH])
{
    const wchar_t* backslash = wcsrchr(path, L'\\');
    const wchar_t* slash = wcsrchr(path, L'/');
    const wchar_t* last = backslash > slash ? backslash : slash;
    if (!last)
        return false;
    size_t length = size_t(last - path);
    if (length == 2 && path[1] == L':')
        ++length; // "X:" alone would be the drive's current directory
    if (length == 0 || length >= MAX_PATH)
        return false;
    wmemcpy(folder, path, length);
    folder[length] = 0;
    return true;
}

} // namespace

ScopedHandle start_program(const wchar_t* path)
{
    // The command line is the quoted path alone, so that a path with blanks
    // reaches the program as its name rather than as arguments.
    wchar_t command_line[1024]; // room for every path the installer forms, quoted
    if (!format_text(command_line, L"\"%ls\"", path))
        return ScopedHandle();
    // The program stands in its own folder: a library it looks for in its
    // current directory is then not picked up from wherever the installer
    // was started, Downloads as a rule.
    wchar_t folder[MAX_PATH];
    if (!program_folder(path, folder))
        return ScopedHandle();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path, command_line, nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, &process))
        return ScopedHandle();
    CloseHandle(process.hThread);
    return ScopedHandle(process.hProcess);
}
