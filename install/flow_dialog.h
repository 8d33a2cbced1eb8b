// What the install and removal flows need from the window that started
// them. The installer dialog fills it in; the flows know only this, so that
// nothing below the windows reaches up into them.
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
    // The window that owns every box of the run.
    virtual HWND owner() const = 0;

    // Puts the focus on `field`.
    virtual void focus(FlowField field) = 0;

    // Shows the state the run left: installed (an update is offered and
    // removal is possible) or not installed.
    virtual void show_installed(bool installed) = 0;

    // The boxes of the flows, owned by owner() with the main caption.
    bool ask(const wchar_t* question) const { return ask_yes_no(owner(), question); }
    void warn(const wchar_t* text) const { show_warning(owner(), text); }
    void inform(const wchar_t* text) const { show_information(owner(), text); }

    // The field is left for the user, then told why.
    void refuse(FlowField field, const wchar_t* text)
    {
        focus(field);
        warn(text);
    }

protected:
    ~FlowDialog() = default;
};
