/*
 * Passes each box to the installed hook, or to the system when there is none. The helpers only
 * choose style and caption and go through the wide function, so a hook sees their boxes too.
 */
#include "support/message_box.h"

namespace {
MessageBoxHook current_hook = nullptr;
}

int message_box_w(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style)
{
    if (current_hook)
        return current_hook({owner, text, caption, nullptr, nullptr, style});
    return MessageBoxW(owner, text, caption, style);
}

int message_box_a(HWND owner, const char* text, const char* caption, UINT style)
{
    if (current_hook)
        return current_hook({owner, nullptr, nullptr, text, caption, style});
    return MessageBoxA(owner, text, caption, style);
}

// Handing the returned hook back later restores the earlier one, so replacements can be nested.
MessageBoxHook set_message_box_hook(MessageBoxHook hook)
{
    MessageBoxHook previous = current_hook;
    current_hook = hook;
    return previous;
}

void show_warning(HWND owner, const wchar_t* text) { message_box_w(owner, text, main_caption, MB_ICONWARNING); }

void show_information(HWND owner, const wchar_t* text)
{
    message_box_w(owner, text, main_caption, MB_ICONINFORMATION);
}

bool ask_yes_no(HWND owner, const wchar_t* text, const wchar_t* caption)
{
    // Any other result, including the 0 of a box that could not be shown, counts as No.
    return message_box_w(owner, text, caption, MB_ICONQUESTION | MB_YESNO) == IDYES;
}
