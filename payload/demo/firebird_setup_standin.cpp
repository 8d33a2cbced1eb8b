// Stands in for the Firebird 2.5.8 server's setup program in the
// demonstration payload: built as "FIRE" and, with STANDIN_64BIT, as
// "FIRE64". It does what the installer relies on the real setup for: an
// instance directory holding bin\fbserver.exe, bin\fbguard.exe,
// bin\fbclient.dll and udf (FIRE64 also WOW64\fbclient.dll, the 32-bit
// client that the real 64-bit kit keeps beside its 64-bit one for 32-bit
// programs such as the installer), and "DefaultInstance" (with the trailing
// backslash the real setup writes) under HKLM in the key
// "Software\Firebird Project\Firebird Server\Instances", in the registry
// view of its server's bitness (where the real kits' records land, whatever
// this stand-in's own build). Then it says what it did in a small window of
// its own, which closes itself.
//
// The installer starts it without arguments, so a plan file named by the
// environment variable VELKARIS_FIREBIRD_SETUP_PLAN (UTF-8, key=value lines)
// may change what it does, for tests and trials:
//   instance=<directory>  default: <Program Files>\Firebird\Firebird_2_5
//   client=<file>         copied as bin\fbclient.dll (default: an empty file)
//   server=<file>         copied as bin\fbserver.exe (default: the program below)
//   client32=<file>       FIRE64 only: copied as WOW64\fbclient.dll (default:
//                         an empty file)
//   guard=0               no bin\fbguard.exe
//   udf=0                 no udf directory
//   record=<file>         "FIRE <instance>" or "FIRE64 <instance>" is appended
//   close_ms=<n>          the window closes after n ms (default 4000)
// bin\fbserver.exe and bin\fbguard.exe are the program carried as the
// resource FIREBIRD_PROGRAM, which notes each start in bin\started.log; as
// the guard it starts bin\fbserver.exe.
#include <windows.h>

#include "product.h"

#include <string>
#include <vector>

namespace {

#ifdef STANDIN_64BIT
constexpr const wchar_t* item_name = L"FIRE64";
constexpr const wchar_t* bitness = L"64-bit";
constexpr REGSAM registry_view = KEY_WOW64_64KEY;
constexpr bool has_wow64_client = true;
#else
constexpr const wchar_t* item_name = L"FIRE";
constexpr const wchar_t* bitness = L"32-bit";
constexpr REGSAM registry_view = KEY_WOW64_32KEY;
constexpr bool has_wow64_client = false;
#endif

constexpr int text_id = 100;

struct Plan {
    std::wstring instance;
    std::wstring client;
    std::wstring server;
    std::wstring client32;
    bool guard = true;
    bool udf = true;
    std::wstring record;
    UINT close_ms = 4000;
};

std::wstring environment(const wchar_t* name)
{
    wchar_t value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(value, length);
}

std::wstring from_utf8(const std::string& text)
{
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), units);
    return wide;
}

std::string to_utf8(const std::wstring& text)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

bool read_file(const std::wstring& path, std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const DWORD size = GetFileSize(file, nullptr);
    bytes.assign(size == INVALID_FILE_SIZE ? 0 : size, '\0');
    DWORD read = 0;
    const bool ok = size != INVALID_FILE_SIZE && ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
    CloseHandle(file);
    return ok;
}

bool write_file(const std::wstring& path, const void* bytes, DWORD size, DWORD disposition)
{
    HANDLE file = CreateFileW(path.c_str(), disposition == OPEN_ALWAYS ? FILE_APPEND_DATA : GENERIC_WRITE, 0, nullptr,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = size == 0 || (WriteFile(file, bytes, size, &written, nullptr) && written == size);
    CloseHandle(file);
    return ok;
}

Plan read_plan()
{
    Plan plan;
    plan.instance = environment(L"ProgramFiles") + L"\\Firebird\\Firebird_2_5";
    const std::wstring plan_file = environment(L"VELKARIS_FIREBIRD_SETUP_PLAN");
    std::string bytes;
    if (plan_file.empty() || !read_file(plan_file, bytes))
        return plan;
    const std::wstring text = from_utf8(bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        const size_t equals = line.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        const std::wstring key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == L"instance")
            plan.instance = value;
        else if (key == L"client")
            plan.client = value;
        else if (key == L"server")
            plan.server = value;
        else if (key == L"client32")
            plan.client32 = value;
        else if (key == L"guard")
            plan.guard = value != L"0";
        else if (key == L"udf")
            plan.udf = value != L"0";
        else if (key == L"record")
            plan.record = value;
        else if (key == L"close_ms")
            plan.close_ms = UINT(wcstoul(value.c_str(), nullptr, 10));
    }
    return plan;
}

// Creates every missing directory of a full path.
bool make_directories(const std::wstring& path)
{
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool write_program(const std::wstring& path)
{
    HRSRC found = FindResourceW(nullptr, L"FIREBIRD_PROGRAM", MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    return bytes && write_file(path, bytes, SizeofResource(nullptr, found), CREATE_ALWAYS);
}

bool record_default_instance(const std::wstring& instance)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, firebird_instances_key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE | registry_view, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring value = instance + L"\\";
    const LONG result = RegSetValueExW(key, firebird_default_instance, 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(value.c_str()),
                                       DWORD((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// Copies `source` as <directory>\fbclient.dll, or leaves an empty file there
// when no source is named.
template <typename Note>
void lay_client(const std::wstring& source, const std::wstring& directory, const std::wstring& shown, Note& note)
{
    const std::wstring target = directory + L"\\fbclient.dll";
    if (source.empty())
        note(write_file(target, nullptr, 0, CREATE_ALWAYS), shown + L"\\fbclient.dll (pusty)");
    else
        note(CopyFileW(source.c_str(), target.c_str(), FALSE), shown + L"\\fbclient.dll");
}

// Lays the instance down; returns the report, one line per thing done.
std::wstring install(const Plan& plan, bool& complete)
{
    std::wstring report = std::wstring(L"Demonstracyjny instalator serwera Firebird 2.5.8 (") + bitness +
                          L")\n\nKatalog serwera: " + plan.instance + L"\n";
    complete = true;
    const auto note = [&](bool done, const std::wstring& what) {
        report += (done ? L"utworzono: " : L"BŁĄD: ") + what + L"\n";
        complete = complete && done;
    };
    const std::wstring bin = plan.instance + L"\\bin";
    const bool directories = make_directories(bin);
    note(directories, L"bin");
    if (!directories)
        return report;
    if (plan.server.empty())
        note(write_program(bin + L"\\fbserver.exe"), L"bin\\fbserver.exe");
    else
        note(CopyFileW(plan.server.c_str(), (bin + L"\\fbserver.exe").c_str(), FALSE), L"bin\\fbserver.exe");
    if (plan.guard)
        note(write_program(bin + L"\\fbguard.exe"), L"bin\\fbguard.exe");
    else
        report += L"pominięto: bin\\fbguard.exe\n";
    lay_client(plan.client, bin, L"bin", note);
    if (has_wow64_client) {
        const std::wstring wow64 = plan.instance + L"\\WOW64";
        const bool made = make_directories(wow64);
        note(made, L"WOW64");
        if (made)
            lay_client(plan.client32, wow64, L"WOW64", note);
    }
    if (plan.udf)
        note(make_directories(plan.instance + L"\\udf"), L"udf");
    else
        report += L"pominięto: udf\n";
    const bool recorded = record_default_instance(plan.instance);
    report += (recorded ? L"zapisano w rejestrze: " + std::wstring(firebird_default_instance) + L" (widok "
                        : std::wstring(L"BŁĄD: rejestr (widok ")) +
              (registry_view == KEY_WOW64_64KEY ? L"64-bitowy)\n" : L"32-bitowy)\n");
    complete = complete && recorded;
    if (!plan.record.empty()) {
        const std::string line = to_utf8(std::wstring(item_name) + L" " + plan.instance + L"\r\n");
        write_file(plan.record, line.data(), DWORD(line.size()), OPEN_ALWAYS);
    }
    return report;
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_TIMER:
        DestroyWindow(window);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK)
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void show_report(HINSTANCE instance, const std::wstring& report, UINT close_ms)
{
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = L"VelkarisFirebirdSetupStandIn";
    RegisterClassW(&window_class);

    const std::wstring title = std::wstring(L"Serwer Firebird 2.5.8 (") + bitness + L") - instalacja";
    HWND window = CreateWindowExW(0, window_class.lpszClassName, title.c_str(),
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                  560, 260, nullptr, nullptr, instance, nullptr);
    if (!window)
        return;
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    std::wstring shown = report;
    for (size_t at = shown.find(L'\n'); at != std::wstring::npos; at = shown.find(L'\n', at + 2))
        shown.insert(at, 1, L'\r');
    HWND text = CreateWindowExW(0, L"STATIC", shown.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 12, 12, 520, 160, window,
                                reinterpret_cast<HMENU>(INT_PTR(text_id)), instance, nullptr);
    HWND button = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 440, 180, 90, 26,
                                  window, reinterpret_cast<HMENU>(INT_PTR(IDOK)), instance, nullptr);
    SendMessageW(text, WM_SETFONT, WPARAM(font), 0);
    SendMessageW(button, WM_SETFONT, WPARAM(font), 0);
    SetTimer(window, 1, close_ms, nullptr);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    const Plan plan = read_plan();
    bool complete = false;
    const std::wstring report = install(plan, complete);
    show_report(instance, report, plan.close_ms);
    return complete ? 0 : 1;
}
