/*
 * Starts a program and works its dialogs from outside by window messages. Both waits for a dialog
 * go through one polling loop, which enumerates the top-level windows and lets a caller-supplied
 * test choose among the process's visible dialogs. The window found is then read or has its
 * buttons pressed.
 */
#include "common/process_driver.h"

#include <string>

namespace {

constexpr int message_box_text_id = 0xFFFF;

// Carries the search through EnumWindows' single LPARAM: what to look for, and the window found.
struct Search {
    DWORD process_id;
    bool (*accept)(HWND window, const void* context);
    const void* context;
    HWND found;
};

// Returns TRUE to go on to the next window and FALSE to stop at the first match.
BOOL CALLBACK consider(HWND window, LPARAM lparam)
{
    auto* search = reinterpret_cast<Search*>(lparam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process_id || !IsWindowVisible(window))
        return TRUE;
    wchar_t class_name[16] = {};
    GetClassNameW(window, class_name, 16);
    // "#32770" is the system's window class for dialogs, message boxes included.
    if (std::wstring(class_name) != L"#32770" || !search->accept(window, search->context))
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND wait_for(DWORD process_id, bool (*accept)(HWND, const void*), const void* context, DWORD timeout_ms)
{
    // The deadline is checked after a look, so even a timeout of 0 looks once.
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        Search search{process_id, accept, context, nullptr};
        EnumWindows(consider, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        if (GetTickCount64() >= deadline)
            return nullptr;
        Sleep(50);
    }
}

bool has_control(HWND window, const void* id)
{
    return GetDlgItem(window, *static_cast<const int*>(id)) != nullptr;
}

// A message box: the system's dialog with its text control and no control
// of the installer's own dialogs.
bool is_message_box(HWND window, const void*)
{
    return GetDlgItem(window, message_box_text_id) && !GetDlgItem(window, 601) && !GetDlgItem(window, 100);
}

} // namespace

DrivenProcess::DrivenProcess(const wchar_t* executable, const wchar_t* directory)
{
    // CreateProcessW may write into the command line, so it needs a buffer of its own; the quotes
    // keep a path with spaces in one piece.
    std::wstring command = L"\"" + std::wstring(executable) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(executable, command.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &startup,
                        &info_))
        info_ = {};
}

DrivenProcess::~DrivenProcess()
{
    if (!info_.hProcess)
        return;
    if (running()) {
        TerminateProcess(info_.hProcess, 1);
        // TerminateProcess returns before the process is gone, so its end is awaited, for at most
        // 5 seconds.
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool DrivenProcess::running() const
{
    return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> DrivenProcess::wait_exit(DWORD timeout_ms)
{
    if (!info_.hProcess || WaitForSingleObject(info_.hProcess, timeout_ms) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

HWND wait_for_dialog_with(DWORD process_id, int control_id, DWORD timeout_ms)
{
    // The address of the parameter serves as context; it stays valid because wait_for returns
    // before this function does.
    return wait_for(process_id, has_control, &control_id, timeout_ms);
}

std::optional<MessageBoxView> wait_for_message_box(DWORD process_id, DWORD timeout_ms)
{
    HWND box = wait_for(process_id, is_message_box, nullptr, timeout_ms);
    if (!box)
        return std::nullopt;
    MessageBoxView view{box, window_text(box), window_text(GetDlgItem(box, message_box_text_id)), {}};
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
        if (HWND button = GetDlgItem(box, id); button && IsWindowVisible(button))
            view.buttons.push_back(id);
    return view;
}

void press_button(HWND window, int button_id)
{
    // Posted, not sent: the call returns at once even if the button's handler opens another modal
    // box.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(button_id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, button_id)));
}

std::wstring window_text(HWND window)
{
    if (!window)
        return {};
    wchar_t text[4096] = {};
    // GetWindowText cannot read a control in another process, so WM_GETTEXT is sent instead. A
    // hung window leaves the text empty.
    SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}
