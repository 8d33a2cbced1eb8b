// The flows' contract as a test keeps it, without a window: the boxes are
// recorded and answered (recording_box_owner.h), and the focus, directory
// and state the flow asked for are written down for the test to read.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "common/doubles/recording_box_owner.h"
#include "install/flow_dialog.h"
#include "support/dispatching_wait.h"

class RecordingFlowDialog final : public RecordingBoxes<FlowDialog> {
public:
    HWND owner() const override { return nullptr; }
    void focus(FlowField field) override { focused = field; }
    void take_program_directory(const wchar_t* directory) override { program_directory = directory; }
    void show_installed(bool state) override { installed = state; }
    DWORD wait(HANDLE object, DWORD timeout_ms) override { return wait_dispatching(nullptr, object, timeout_ms); }

    std::optional<FlowField> focused;              // the last field the flow focused
    std::optional<std::wstring> program_directory; // the directory the run took
    std::optional<bool> installed;                 // the last state the flow showed
};
