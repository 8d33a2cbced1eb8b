// Drives a separate process's windows as a person would: starts the program,
// waits for its windows, reads message boxes and presses their buttons.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

class DrivenProcess {
public:
    // Starts `executable` in `directory` (null: the test's own). Check started().
    explicit DrivenProcess(const wchar_t* executable, const wchar_t* directory = nullptr);
    ~DrivenProcess(); // ends the process if it is still running
    DrivenProcess(const DrivenProcess&) = delete;
    DrivenProcess& operator=(const DrivenProcess&) = delete;

    bool started() const { return info_.hProcess != nullptr; }
    DWORD id() const { return info_.dwProcessId; }
    bool running() const;
    // The exit code, or nothing when the process has not ended within the time.
    std::optional<DWORD> wait_exit(DWORD timeout_ms);

private:
    PROCESS_INFORMATION info_{};
};

struct MessageBoxView {
    HWND window;
    std::wstring caption;
    std::wstring text;
    std::vector<int> buttons; // control ids of the box's buttons (IDOK, IDYES, ...)
};

// The first visible top-level dialog of the process that holds a control
// with `control_id`, or null after the time.
HWND wait_for_dialog_with(DWORD process_id, int control_id, DWORD timeout_ms);

// The first message box the process shows, or nothing after the time.
std::optional<MessageBoxView> wait_for_message_box(DWORD process_id, DWORD timeout_ms);

// Presses a button of a window of another process, as a click would.
void press_button(HWND window, int button_id);

std::wstring window_text(HWND window);
