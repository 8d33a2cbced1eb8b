// The wait notice as a test keeps it: nothing is shown, the lines the step
// would have shown are written down, and so is whether it is still open.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "install/wait_notice.h"

class RecordingWaitNotice final : public WaitNotice {
public:
    void show(HWND owner, const wchar_t* text) override
    {
        (void)owner;
        open = true;
        lines.emplace_back(text);
    }
    void close() override { open = false; }

    std::vector<std::wstring> lines; // every line shown, in order
    bool open = false;
};
