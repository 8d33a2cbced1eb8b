// The small "Zaczekaj ..." window with one centred line that tells the user
// what happens while the Firebird server is contacted. Modeless, from the
// template MES_DLG; the code that shows it owns the record and closes the
// window itself.
#pragma once

#include <windows.h>

#include "install/wait_notice.h"

struct WaitWindow {
    HWND window;                // the open window, or null
    wchar_t caption[256];       // set on opening; empty keeps the template's empty title
    wchar_t template_name[256]; // the dialog template
    int auto_destroy;           // non-zero: ending the record destroys an open window

    WaitWindow(); // as wait_window_init
    WaitWindow(const WaitWindow&) = delete;
    WaitWindow& operator=(const WaitWindow&) = delete;
    ~WaitWindow(); // wait_window_destroy
};

// Resets the record: no window, no auto-destroy, caption "Zaczekaj ...",
// template "MES_DLG". Returns the record.
WaitWindow& wait_window_init(WaitWindow& record);

// Opens the window owned by `owner`; `window` is null when it cannot be made.
void wait_window_open(WaitWindow& record, HWND owner);

// Sets the message line; nothing when the window is not open.
void wait_window_set_line(WaitWindow& record, const wchar_t* text);

// Destroys an open window and clears `window`.
void wait_window_close(WaitWindow& record);

// Runs when the record ends: destroys the window only with auto_destroy set.
void wait_window_destroy(WaitWindow& record);

// The dialog procedure of MES_DLG.
INT_PTR CALLBACK wait_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The wait window as the notice the installation shows while it waits on
// the Firebird server: opened on the first line, closed at the latest when
// the notice ends.
class WaitWindowNotice final : public WaitNotice {
public:
    WaitWindowNotice() = default;
    WaitWindowNotice(const WaitWindowNotice&) = delete;
    WaitWindowNotice& operator=(const WaitWindowNotice&) = delete;
    ~WaitWindowNotice() { close(); }

    void show(HWND owner, const wchar_t* text) override;
    void close() override;

private:
    WaitWindow record_;
};
