// Drives a separate process's windows as a person would: starts the program,
// waits for its windows, reads message boxes and presses their buttons, types
// into fields, picks combo rows, ticks boxes and reads the controls back.
//
// Every action goes through the target's own message queue in the order a
// person's input would. The target takes its input up on its own schedule: a
// handler that shows or hides windows may wait on other threads and answer
// our messages meanwhile, so no message of ours proves that it has finished.
// So every action first waits until its control is usable (there, shown,
// enabled, in an enabled window), and every check of a state waits until the
// state holds, each within state_wait_ms. An action whose control never
// becomes usable is refused with false and does nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The one bound on how long the driver waits for a control to become usable
// or for a state to come about: the target's handlers take milliseconds, so
// seconds leave room for a loaded machine without hiding a state that never
// comes.
constexpr DWORD state_wait_ms = 10000;

// Asks `holds` every 20 ms until it answers true or `timeout_ms` has passed,
// and gives its last answer.
template <typename Predicate>
bool wait_until(Predicate holds, DWORD timeout_ms = state_wait_ms)
{
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        if (holds())
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(20);
    }
}

// A Wine virtual desktop of its own for the started program, so that its
// screen and work area have this size ("explorer /desktop=name,WxH").
struct VirtualDesktop {
    std::wstring name;
    int width;
    int height;
};

class DrivenProcess {
public:
    // Starts `executable` in `directory` (null: the test's own). Check started().
    explicit DrivenProcess(const wchar_t* executable, const wchar_t* directory = nullptr);
    // Starts `executable` alone on a virtual desktop.
    DrivenProcess(const wchar_t* executable, const VirtualDesktop& desktop);
    ~DrivenProcess(); // ends the program (and its desktop) if still running
    DrivenProcess(const DrivenProcess&) = delete;
    DrivenProcess& operator=(const DrivenProcess&) = delete;

    bool started() const { return launcher_.hProcess != nullptr; }
    // The program's process id; on a virtual desktop known once one of its
    // windows has been found, 0 before.
    DWORD id() const { return program_id_; }
    bool running() const;
    // The program's exit code, or nothing when it has not ended in time.
    std::optional<DWORD> wait_exit(DWORD timeout_ms);

    // Watches the files at `paths` and ends the program at once
    // (TerminateProcess, as a power cut would) the moment one of them is
    // there and shorter than `whole_size` bytes. The path of the file seen
    // so, or nothing when the program ended by itself or `timeout_ms` passed.
    std::optional<std::wstring> end_when_short(const std::vector<std::wstring>& paths, uint64_t whole_size,
                                               DWORD timeout_ms);

    // The first shown top-level dialog of the program holding `control_id`,
    // or null after the time.
    HWND wait_for_dialog_with(int control_id, DWORD timeout_ms);
    // The first message box the program shows, or nothing after the time.
    std::optional<struct MessageBoxView> wait_for_message_box(DWORD timeout_ms);

private:
    HWND wait_for(bool (*accept)(HWND, const void*), const void* context, DWORD timeout_ms);
    void adopt_program(HWND window);
    HANDLE program() const { return program_.hProcess ? program_.hProcess : launcher_.hProcess; }

    PROCESS_INFORMATION launcher_{}; // the program itself, or explorer for a virtual desktop
    PROCESS_INFORMATION program_{};  // on a virtual desktop: the program, once found
    DWORD program_id_ = 0;
    std::wstring desktop_; // empty: the test's own desktop
};

struct MessageBoxView {
    HWND window;
    std::wstring caption;
    std::wstring text;
    std::vector<int> buttons; // control ids of the box's buttons (IDOK, IDYES, ...)
    HWND owner;
};

// The same searches by process id on the test's own desktop.
HWND wait_for_dialog_with(DWORD process_id, int control_id, DWORD timeout_ms);
std::optional<MessageBoxView> wait_for_message_box(DWORD process_id, DWORD timeout_ms);

// Presses a push button of a dialog or message box, as a click would, once
// the button is usable; false when it does not become so.
bool press_button(HWND window, int button_id);

// The title bar's close box.
void press_close_box(HWND window);

// Replaces the text of an edit control by typing `text` into it, character by
// character, with the field's own rules (an upper-case field gets capitals).
bool type_text(HWND dialog, int edit_id, const std::wstring& text);

// Presses and releases a key (VK_RETURN, VK_ESCAPE, ...) in a control, as the
// dialog manager sees a key pressed while that control has the focus.
bool press_key(HWND dialog, int control_id, UINT virtual_key);

// Selects a row of a drop-down list and sends the selection-change
// notification a click on the row sends.
bool select_combo_row(HWND dialog, int combo_id, int row);

// Ticks or clears a check box with a click, when it is not so already.
bool set_check(HWND dialog, int check_id, bool checked);

// The control when a person could use it now: there, shown and enabled, in a
// window that is enabled; null otherwise.
HWND usable_control(HWND dialog, int control_id);
// The same, waiting up to state_wait_ms for it.
HWND wait_usable_control(HWND dialog, int control_id);

// A cheap first step after an action: two messages sent through the window's
// queue. It often lets the target finish what was posted, but proves nothing;
// what follows still waits for the state it needs.
void settle(HWND window);

// What a person sees of one control.
struct ControlView {
    bool exists;
    std::wstring text;
    bool visible; // shown, with its dialog
    bool enabled;
    LONG style;
};
ControlView read_control(HWND dialog, int control_id);
// "missing", or "shown, enabled" and the like, for failure reports.
std::wstring describe_control(HWND dialog, int control_id);

std::wstring window_text(HWND window);
bool is_shown(HWND window);

int combo_selection(HWND dialog, int combo_id);
std::vector<std::wstring> combo_rows(HWND dialog, int combo_id);
bool is_checked(HWND dialog, int check_id);
// The identifier of the dialog's control that has the keyboard focus, as its
// thread keeps it; 0 when the focus is on no control of the dialog.
int focused_control(HWND dialog);

// The distance between the tops of the first two lines of a multi-line edit:
// its font's height as the edit lays it out; 0 with fewer than two lines.
int edit_line_height(HWND dialog, int edit_id);

// A control's rectangle in its dialog's client coordinates.
RECT control_rect(HWND dialog, int control_id);
SIZE client_size(HWND window);

// Text metrics of a font described as a dialog would create it, measured in
// this process: what the target's controls get for the same description.
TEXTMETRICW font_metrics(const LOGFONTW& font);
// The dialog base units (average character width, character height) that a
// dialog with this font lays itself out with.
SIZE dialog_base_units(const LOGFONTW& font);
// The font a dialog template's point size and face give on this screen.
LOGFONTW dialog_font(int points, const wchar_t* face);
