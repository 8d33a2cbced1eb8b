// What the user reads while the server step waits on the Firebird server.
// The installer dialog shows it in its wait window; the step knows only
// this, so that nothing below the windows reaches up into them.
#pragma once

#include <windows.h>

class WaitNotice {
public:
    // Shows `text` as the notice's one line, first opening the notice owned
    // by `owner` when it is not open.
    virtual void show(HWND owner, const wchar_t* text) = 0;

    // Takes the notice away; nothing when it is not open.
    virtual void close() = 0;

protected:
    ~WaitNotice() = default;
};
