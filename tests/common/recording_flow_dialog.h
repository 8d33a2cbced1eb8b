// The flows' contract as a test keeps it: the boxes are owned by a plain
// window of the test's own, and the focus and state the flow asked for are
// written down for the test to read.
#pragma once

#include <windows.h>

#include <optional>

#include "install/flow_dialog.h"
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
    void show_installed(bool state) override { installed = state; }

    std::optional<FlowField> focused;  // the last field the flow focused
    std::optional<bool> installed;     // the last state the flow showed

private:
    Scoped<HWND, WindowTraits> window_;
};
