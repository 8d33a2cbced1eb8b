// Stands in for the Firebird server's own programs (bin\fbguard.exe and
// bin\fbserver.exe) that the demonstration setup programs lay down: it notes
// each start, with the command line it was given, as one UTF-8 line in
// started.log beside itself, and the current directory it was started in
// as one line in directory.log. Started as fbguard.exe it then starts
// fbserver.exe beside itself, as the real guard starts the server, without
// waiting for it, and ends.
#include <windows.h>

#include <string>

namespace {

// Appends `text` and a line end to the file, in UTF-8.
bool append_line(const std::wstring& log, const std::wstring& text)
{
    const std::wstring line = text + L"\r\n";
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), utf8.data(), bytes, nullptr, nullptr);

    HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, utf8.data(), DWORD(utf8.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == utf8.size();
}

bool note_start(const std::wstring& directory)
{
    wchar_t current[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    if (length == 0 || length >= MAX_PATH)
        return false;
    // started.log last: a reader that has seen its line finds the other too.
    return append_line(directory + L"directory.log", std::wstring(current, length)) &&
           append_line(directory + L"started.log", GetCommandLineW());
}

// The server program beside the guard, by its quoted full path, as the
// installer starts the guard.
bool start_server(const std::wstring& directory)
{
    const std::wstring server = directory + L"fbserver.exe";
    std::wstring command_line = L"\"" + server + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(server.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 1;
    const std::wstring own(path, length);
    const size_t name_at = own.find_last_of(L'\\') + 1;
    const std::wstring directory = own.substr(0, name_at);
    if (!note_start(directory))
        return 1;
    if (CompareStringOrdinal(own.c_str() + name_at, -1, L"fbguard.exe", -1, TRUE) != CSTR_EQUAL)
        return 0;
    return start_server(directory) ? 0 : 1;
}
