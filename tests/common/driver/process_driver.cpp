#include "common/driver/process_driver.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

namespace {

constexpr int message_box_text_id = 0xFFFF;

struct Search {
    DWORD process_id; // 0: any process (a virtual desktop of our own)
    bool (*accept)(HWND window, const void* context);
    const void* context;
    HWND found;
};

// Style bits rather than IsWindowVisible: a window on another desktop is
// never "visible" to this one.
bool style_shown(HWND window) { return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE); }

BOOL CALLBACK consider(HWND window, LPARAM lparam)
{
    auto* search = reinterpret_cast<Search*>(lparam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if ((search->process_id && owner != search->process_id) || !style_shown(window))
        return TRUE;
    wchar_t class_name[16] = {};
    GetClassNameW(window, class_name, 16);
    if (std::wstring(class_name) != L"#32770" || !search->accept(window, search->context))
        return TRUE;
    search->found = window;
    return FALSE;
}

// Gives up early once `watched`, when given, has ended: a process that is
// gone shows no more windows.
HWND search_until(DWORD process_id, HDESK desktop, bool (*accept)(HWND, const void*), const void* context,
                  DWORD timeout_ms, HANDLE watched = nullptr)
{
    Search search{process_id, accept, context, nullptr};
    wait_until(
        [&] {
            if (desktop)
                EnumDesktopWindows(desktop, consider, reinterpret_cast<LPARAM>(&search));
            else
                EnumWindows(consider, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr || (watched && WaitForSingleObject(watched, 0) == WAIT_OBJECT_0);
        },
        timeout_ms);
    return search.found;
}

bool has_control(HWND window, const void* id) { return GetDlgItem(window, *static_cast<const int*>(id)) != nullptr; }

// A message box: the system's dialog with its text control and no control
// of the installer's own dialogs.
bool is_message_box(HWND window, const void*)
{
    return GetDlgItem(window, message_box_text_id) && !GetDlgItem(window, 601) && !GetDlgItem(window, 100);
}

std::optional<MessageBoxView> view_of_box(HWND box)
{
    if (!box)
        return std::nullopt;
    MessageBoxView view{
        box, window_text(box), window_text(GetDlgItem(box, message_box_text_id)), {}, GetWindow(box, GW_OWNER)};
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
        if (HWND button = GetDlgItem(box, id); style_shown(button))
            view.buttons.push_back(id);
    return view;
}

// Waits for the program to answer. Not SMTO_ABORTIFHUNG: a program that has
// just come back from a long wait (a pause, a setup program) counts as hung
// until it next reads its queue, which is exactly when its new message box
// appears, and the box would read as empty.
LRESULT send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL, state_wait_ms, &result);
    return LRESULT(result);
}

void notify_parent(HWND dialog, int id, WORD code)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A choice in the dialog is handled before the next input, as a person's
// click is. Posted, it could wait behind what the driver sends next: the
// dialog's thread takes sent messages first, so text typed after choosing
// a kind would meet the dialog's move of the focus (a hidden server field
// gives it up) halfway. The handlers of choices open no box.
void notify_parent_now(HWND dialog, int id, WORD code)
{
    send(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void close_process(PROCESS_INFORMATION& info)
{
    if (info.hThread)
        CloseHandle(info.hThread);
    if (info.hProcess)
        CloseHandle(info.hProcess);
    info = {};
}

// A start that fails is rare and cannot be seen afterwards: it says why at
// once, beside the assertion that will fail on started().
bool start(const wchar_t* executable, std::wstring command, const wchar_t* directory, PROCESS_INFORMATION& info)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (CreateProcessW(executable, command.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &info))
        return true;
    const DWORD error = GetLastError();
    info = {};
    wchar_t reason[256] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reason,
                   DWORD(std::size(reason)), nullptr);
    std::fwprintf(stderr, L"CreateProcessW failed for %ls: error %lu %ls\n", command.c_str(), error, reason);
    return false;
}

void end_process(HANDLE process)
{
    if (process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
    }
}

} // namespace

DrivenProcess::DrivenProcess(const wchar_t* executable, const wchar_t* directory)
{
    start(executable, L"\"" + std::wstring(executable) + L"\"", directory, launcher_);
    program_id_ = launcher_.dwProcessId;
}

DrivenProcess::DrivenProcess(const wchar_t* executable, const VirtualDesktop& desktop) : desktop_(desktop.name)
{
    // Wine's explorer makes the desktop, shows it as a window of that size and
    // starts the program on it.
    std::wstring command = L"explorer.exe /desktop=" + desktop.name + L"," + std::to_wstring(desktop.width) + L"x" +
                           std::to_wstring(desktop.height) + L" \"" + executable + L"\"";
    start(nullptr, command, nullptr, launcher_);
}

DrivenProcess::~DrivenProcess()
{
    end_process(program_.hProcess);
    close_process(program_);
    if (!launcher_.hProcess)
        return;
    // A virtual desktop's explorer ends with the last program on it.
    if (!desktop_.empty())
        WaitForSingleObject(launcher_.hProcess, 5000);
    end_process(launcher_.hProcess);
    close_process(launcher_);
}

bool DrivenProcess::running() const { return program() && WaitForSingleObject(program(), 0) == WAIT_TIMEOUT; }

std::optional<DWORD> DrivenProcess::wait_exit(DWORD timeout_ms)
{
    if (!program() || WaitForSingleObject(program(), timeout_ms) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(program(), &code);
    return code;
}

namespace {

// Whether a file is at `path` and holds fewer than `whole_size` bytes.
bool short_file(const std::wstring& path, uint64_t whole_size)
{
    WIN32_FILE_ATTRIBUTE_DATA found;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &found) ||
        (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return (uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow) < whole_size;
}

} // namespace

std::optional<std::wstring> DrivenProcess::end_when_short(const std::vector<std::wstring>& paths, uint64_t whole_size,
                                                          DWORD timeout_ms)
{
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    // Looked at as often as the machine allows: a large file is written in
    // a fraction of a second.
    while (running() && GetTickCount64() < deadline) {
        for (const std::wstring& path : paths) {
            if (short_file(path, whole_size)) {
                end_process(program());
                return path;
            }
        }
    }
    return std::nullopt;
}

HWND DrivenProcess::wait_for(bool (*accept)(HWND, const void*), const void* context, DWORD timeout_ms)
{
    if (desktop_.empty())
        return search_until(program_id_, nullptr, accept, context, timeout_ms, program());

    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    HDESK desktop = nullptr;
    const auto opened = [&] {
        desktop = OpenDesktopW(desktop_.c_str(), 0, FALSE, DESKTOP_ENUMERATE | DESKTOP_READOBJECTS);
        return desktop != nullptr;
    };
    if (!wait_until(opened, timeout_ms))
        return nullptr;
    const ULONGLONG now = GetTickCount64();
    HWND found = search_until(program_id_, desktop, accept, context, DWORD(deadline > now ? deadline - now : 0),
                              program_.hProcess);
    CloseDesktop(desktop);
    adopt_program(found);
    return found;
}

// On a virtual desktop the program is explorer's child: its first window
// found tells which process it is.
void DrivenProcess::adopt_program(HWND window)
{
    if (!window || program_.hProcess)
        return;
    GetWindowThreadProcessId(window, &program_id_);
    program_.hProcess =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, program_id_);
}

HWND DrivenProcess::wait_for_dialog_with(int control_id, DWORD timeout_ms)
{
    return wait_for(has_control, &control_id, timeout_ms);
}

std::optional<MessageBoxView> DrivenProcess::wait_for_message_box(DWORD timeout_ms)
{
    return view_of_box(wait_for(is_message_box, nullptr, timeout_ms));
}

HWND wait_for_dialog_with(DWORD process_id, int control_id, DWORD timeout_ms)
{
    return search_until(process_id, nullptr, has_control, &control_id, timeout_ms);
}

std::optional<MessageBoxView> wait_for_message_box(DWORD process_id, DWORD timeout_ms)
{
    return view_of_box(search_until(process_id, nullptr, is_message_box, nullptr, timeout_ms));
}

bool press_button(HWND window, int button_id)
{
    if (!wait_usable_control(window, button_id))
        return false;
    // Posted, as a click is: the press may open a modal box of its own.
    notify_parent(window, button_id, BN_CLICKED);
    settle(window);
    return true;
}

void press_close_box(HWND window)
{
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    settle(window);
}

bool type_text(HWND dialog, int edit_id, const std::wstring& text)
{
    HWND edit = wait_usable_control(dialog, edit_id);
    if (!edit)
        return false;
    send(edit, EM_SETSEL, 0, -1); // what is typed replaces what was there
    if (text.empty())
        send(edit, WM_CHAR, VK_BACK, 1);
    for (wchar_t unit : text)
        send(edit, WM_CHAR, unit, 1);
    return true;
}

bool press_key(HWND dialog, int control_id, UINT virtual_key)
{
    HWND control = wait_usable_control(dialog, control_id);
    if (!control)
        return false;
    const UINT scan = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
    PostMessageW(control, WM_KEYDOWN, virtual_key, 1 | LPARAM(scan) << 16);
    PostMessageW(control, WM_KEYUP, virtual_key, 1 | LPARAM(scan) << 16 | LPARAM(3) << 30);
    settle(dialog);
    return true;
}

bool select_combo_row(HWND dialog, int combo_id, int row)
{
    HWND combo = wait_usable_control(dialog, combo_id);
    if (!combo || send(combo, CB_SETCURSEL, row) != row)
        return false;
    notify_parent_now(dialog, combo_id, CBN_SELCHANGE);
    settle(dialog);
    return true;
}

bool set_check(HWND dialog, int check_id, bool checked)
{
    HWND box = wait_usable_control(dialog, check_id);
    if (!box)
        return false;
    if (is_checked(dialog, check_id) == checked)
        return true;
    send(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
    notify_parent_now(dialog, check_id, BN_CLICKED);
    settle(dialog);
    return true;
}

HWND usable_control(HWND dialog, int control_id)
{
    HWND control = GetDlgItem(dialog, control_id);
    if (!control || !is_shown(control) || !IsWindowEnabled(control))
        return nullptr;
    // A modal box disables its owner: the owner's controls cannot be clicked.
    return IsWindowEnabled(GetAncestor(control, GA_ROOT)) ? control : nullptr;
}

HWND wait_usable_control(HWND dialog, int control_id)
{
    HWND control = nullptr;
    wait_until([&] { return (control = usable_control(dialog, control_id)) != nullptr; });
    return control;
}

void settle(HWND window)
{
    send(window, WM_NULL);
    send(window, WM_NULL);
}

ControlView read_control(HWND dialog, int control_id)
{
    HWND control = GetDlgItem(dialog, control_id);
    if (!control)
        return {false, {}, false, false, 0};
    return {true, window_text(control), is_shown(control), IsWindowEnabled(control) != FALSE,
            GetWindowLongW(control, GWL_STYLE)};
}

std::wstring describe_control(HWND dialog, int control_id)
{
    const ControlView view = read_control(dialog, control_id);
    if (!view.exists)
        return L"missing";
    std::wstring text = view.visible ? L"shown" : L"hidden";
    text += view.enabled ? L", enabled" : L", disabled";
    if (!IsWindowEnabled(GetAncestor(GetDlgItem(dialog, control_id), GA_ROOT)))
        text += L", in a disabled window";
    return text;
}

std::wstring window_text(HWND window)
{
    if (!window)
        return {};
    const LRESULT length = send(window, WM_GETTEXTLENGTH);
    std::wstring text(size_t(length) + 1, L'\0');
    const LRESULT copied = send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(copied));
    return text;
}

bool is_shown(HWND window)
{
    for (HWND step = window; step; step = GetAncestor(step, GA_PARENT)) {
        if (!style_shown(step))
            return false;
        if (!(GetWindowLongW(step, GWL_STYLE) & WS_CHILD))
            return true;
    }
    return false;
}

int combo_selection(HWND dialog, int combo_id) { return int(send(GetDlgItem(dialog, combo_id), CB_GETCURSEL)); }

std::vector<std::wstring> combo_rows(HWND dialog, int combo_id)
{
    HWND combo = GetDlgItem(dialog, combo_id);
    std::vector<std::wstring> rows;
    const int count = int(send(combo, CB_GETCOUNT));
    for (int row = 0; row < count; ++row) {
        std::wstring text(size_t(send(combo, CB_GETLBTEXTLEN, row)) + 1, L'\0');
        text.resize(size_t(send(combo, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text.data()))));
        rows.push_back(text);
    }
    return rows;
}

bool is_checked(HWND dialog, int check_id) { return send(GetDlgItem(dialog, check_id), BM_GETCHECK) == BST_CHECKED; }

int focused_control(HWND dialog)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || !info.hwndFocus ||
        !IsChild(dialog, info.hwndFocus))
        return 0;
    return GetDlgCtrlID(info.hwndFocus);
}

int edit_line_height(HWND dialog, int edit_id)
{
    HWND edit = GetDlgItem(dialog, edit_id);
    if (send(edit, EM_GETLINECOUNT) < 2)
        return 0;
    const LRESULT first = send(edit, EM_POSFROMCHAR, send(edit, EM_LINEINDEX, 0));
    const LRESULT second = send(edit, EM_POSFROMCHAR, send(edit, EM_LINEINDEX, 1));
    return short(HIWORD(second)) - short(HIWORD(first));
}

RECT control_rect(HWND dialog, int control_id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, control_id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

SIZE client_size(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

namespace {

// A screen-compatible context with the font selected; released on scope exit.
class FontContext {
public:
    explicit FontContext(const LOGFONTW& description)
        : screen_(GetDC(nullptr)), dc_(CreateCompatibleDC(screen_)), font_(CreateFontIndirectW(&description)),
          previous_(SelectObject(dc_, font_))
    {
    }
    ~FontContext()
    {
        SelectObject(dc_, previous_);
        DeleteObject(font_);
        DeleteDC(dc_);
        ReleaseDC(nullptr, screen_);
    }
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC screen_;
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

} // namespace

TEXTMETRICW font_metrics(const LOGFONTW& font)
{
    FontContext context(font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context.dc(), &metrics);
    return metrics;
}

SIZE dialog_base_units(const LOGFONTW& font)
{
    FontContext context(font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context.dc(), &metrics);
    // The dialog manager's average: the alphabet's extent over 26, rounded.
    constexpr wchar_t alphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32W(context.dc(), alphabet, 52, &extent);
    return {(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

LOGFONTW dialog_font(int points, const wchar_t* face)
{
    HDC screen = GetDC(nullptr);
    LOGFONTW font{};
    font.lfHeight = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    font.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}
