#include "support/start_program.h"

#include <windows.h>

#include "support/format.h"

ScopedHandle start_program(const wchar_t* path)
{
    // The command line is the quoted path alone, so that a path with blanks
    // reaches the program as its name rather than as arguments.
    wchar_t command_line[1024]; // room for every path the installer forms, quoted
    if (!format_text(command_line, L"\"%ls\"", path))
        return ScopedHandle();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path, command_line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return ScopedHandle();
    CloseHandle(process.hThread);
    return ScopedHandle(process.hProcess);
}
