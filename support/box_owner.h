// Whoever owns the boxes a step shows the user: the installer dialog in the
// program, a recording double in a test. The payload and the flows tell the
// user through it and never reach a window themselves; it takes the place of
// the window that the extraction's boxes were once handed.
#pragma once

#include "support/message_box.h"

class MessageBoxOwner {
public:
    // A warning with OK, under the main caption.
    virtual void warn(const wchar_t* text) const = 0;

    // A question under `caption`; true only when the answer is Yes.
    virtual bool ask(const wchar_t* question, const wchar_t* caption) const = 0;

    // A completion with OK, under the main caption.
    virtual void inform(const wchar_t* text) const = 0;

    // A question under the main caption.
    bool ask(const wchar_t* question) const { return ask(question, main_caption); }

protected:
    ~MessageBoxOwner() = default;
};
