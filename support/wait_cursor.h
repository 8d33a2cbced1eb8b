// Shows the wait cursor for a long file operation and puts the previous
// cursor back: by restore() before a message box, or at scope end.
#pragma once

#include <windows.h>

class WaitCursor {
public:
    WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor() { restore(); }

    void restore()
    {
        if (!restored_)
            SetCursor(previous_);
        restored_ = true;
    }

private:
    HCURSOR previous_;
    bool restored_ = false;
};
