// What the install and removal flows need from the window that started
// them. The installer dialog fills it in; the flows know only this, so that
// nothing below the windows reaches up into them. Every box that a flow
// shows, the payload's among them, goes through its MessageBoxOwner side.
#pragma once

#include <windows.h>

#include "support/box_owner.h"

// The fields a refusal leaves for the user to fill in or shorten.
enum class FlowField {
    program_directory,
    server_name,
    server_directory,
};

class FlowDialog : public MessageBoxOwner {
public:
    // The window that owns the wait notice; null in a test without one.
    virtual HWND owner() const = 0;

    // Puts the focus on `field`.
    virtual void focus(FlowField field) = 0;

    // An installation now works on `directory`: from here on it is the
    // program directory that removal cleans, however the run ends.
    virtual void take_program_directory(const wchar_t* directory) = 0;

    // Shows the state the run left: installed (an update is offered and
    // removal is possible) or not installed.
    virtual void show_installed(bool installed) = 0;

    // Waits until `object` is signalled (null: only for the time) or
    // `timeout_ms` has passed, the dialog disabled but answering meanwhile
    // (support/dispatching_wait.h). WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
    virtual DWORD wait(HANDLE object, DWORD timeout_ms) = 0;

    // The field is left for the user, then told why.
    void refuse(FlowField field, const wchar_t* text)
    {
        focus(field);
        warn(text);
    }

protected:
    ~FlowDialog() = default;
};
