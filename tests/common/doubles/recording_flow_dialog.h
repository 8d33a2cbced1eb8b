// The flows' contract as a test keeps it: the boxes are owned by a plain
// window of the test's own, shown through support/message_box (where a
// test's hook records and answers them), and the focus, directory and state
// the flow asked for are written down for the test to read.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "install/flow_dialog.h"
#include "support/dispatching_wait.h"
#include "support/message_box.h"
#include "support/scoped.h"

struct WindowTraits {
    static HWND empty() { return nullptr; }
    static bool valid(HWND w) { return w != nullptr; }
    static void close(HWND w) { DestroyWindow(w); }
};

class RecordingFlowDialog final : public FlowDialog {
public:
    RecordingFlowDialog()
        : window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr))
    {
    }
    HWND owner() const override { return window_.get(); }
    void focus(FlowField field) override { focused = field; }
    void take_program_directory(const wchar_t* directory) override { program_directory = directory; }
    void show_installed(bool state) override { installed = state; }
    bool ask(const wchar_t* question, const wchar_t* caption) const override
    {
        return ask_yes_no(owner(), question, caption);
    }
    void warn(const wchar_t* text) const override { show_warning(owner(), text); }
    void inform(const wchar_t* text) const override { show_information(owner(), text); }
    DWORD wait(HANDLE object, DWORD timeout_ms) override { return wait_dispatching(owner(), object, timeout_ms); }
    using FlowDialog::ask;

    std::optional<FlowField> focused;            // the last field the flow focused
    std::optional<std::wstring> program_directory; // the directory the run took
    std::optional<bool> installed;               // the last state the flow showed

private:
    Scoped<HWND, WindowTraits> window_;
};
