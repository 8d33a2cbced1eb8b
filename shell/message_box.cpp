/*
 * Routes wide and narrow message boxes through one optional hook, whose return value then stands
 * in for the user's answer.
 */
#include "shell/message_box.h"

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

// Returns the replaced hook so that the caller can restore it; null brings back the system boxes.
MessageBoxHook set_message_box_hook(MessageBoxHook hook)
{
    MessageBoxHook previous = current_hook;
    current_hook = hook;
    return previous;
}
