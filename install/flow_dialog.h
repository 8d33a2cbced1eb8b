// What the install and removal flows need from the window that started
// them. The installer dialog fills it in; the flows know only this, so that
// nothing below the windows reaches up into them. Every box that a flow
// owns is shown through here.
#pragma once

#include <windows.h>

#include "support/message_box.h"

// The fields a refusal leaves for the user to fill in or shorten.
enum class FlowField {
    program_directory,
    server_name,
    server_directory,
};

class FlowDialog {
public:
    // The window that owns what the lower layers show on their own (the
    // payload's warnings, the wait notice); null in a test without one.
    virtual HWND owner() const = 0;

    // Puts the focus on `field`.
    virtual void focus(FlowField field) = 0;

    // An installation now works on `directory`: from here on it is the
    // program directory that removal cleans, however the run ends.
    virtual void take_program_directory(const wchar_t* directory) = 0;

    // Shows the state the run left: installed (an update is offered and
    // removal is possible) or not installed.
    virtual void show_installed(bool installed) = 0;

    // The flows' boxes, owned by the dialog: a question under `caption` that
    // goes on only when the answer is Yes, a warning and a completion.
    virtual bool ask(const wchar_t* question, const wchar_t* caption) const = 0;
    virtual void warn(const wchar_t* text) const = 0;
    virtual void inform(const wchar_t* text) const = 0;

    // Waits until `object` is signalled (null: only for the time) or
    // `timeout_ms` has passed, the dialog disabled but answering meanwhile
    // (support/dispatching_wait.h). WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
    virtual DWORD wait(HANDLE object, DWORD timeout_ms) = 0;

    // A question under the main caption.
    bool ask(const wchar_t* question) const { return ask(question, main_caption); }

    // The field is left for the user, then told why.
    void refuse(FlowField field, const wchar_t* text)
    {
        focus(field);
        warn(text);
    }

protected:
    ~FlowDialog() = default;
};
