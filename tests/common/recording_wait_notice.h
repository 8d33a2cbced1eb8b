// The wait notice as a test keeps it: the lines the step showed are written
// down, and nothing is put on the screen.
#pragma once

#include <string>
#include <vector>

#include "install/wait_notice.h"

class RecordingWaitNotice final : public WaitNotice {
public:
    void show(HWND, const wchar_t* text) override
    {
        lines.emplace_back(text);
        open = true;
    }
    void close() override { open = false; }

    std::vector<std::wstring> lines; // every line shown, in order
    bool open = false;
};
