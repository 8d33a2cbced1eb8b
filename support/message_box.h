// The one road to a message box. The program shows every box through these
// functions, wide or ANSI as each place requires; a test may put a hook in
// front of the system call to record each box and script its answer.
#pragma once

#include <windows.h>

#include "product.h"

// The caption of every box the dialog owns.
inline constexpr const wchar_t* main_caption = L"Instalator " VELKARIS_PRODUCT_NAME;

// The style of boxes shown outside the dialog's ownership.
inline constexpr UINT unowned_warning_style = MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONWARNING;

struct MessageBoxRequest {
    HWND owner;
    const wchar_t* text_w; // set for message_box_w, else null
    const wchar_t* caption_w;
    const char* text_a; // set for message_box_a, else null
    const char* caption_a;
    UINT style;
};

// Returns the button the hook chose (IDOK, IDYES, ...).
using MessageBoxHook = int (*)(const MessageBoxRequest& request);

int message_box_w(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style);
int message_box_a(HWND owner, const char* text, const char* caption, UINT style);

// Null puts the system boxes back. Returns the hook it replaced.
MessageBoxHook set_message_box_hook(MessageBoxHook hook);

// The dialog's three kinds of box, owned by `owner`, with the main caption:
// a warning and a completion with OK, and a question that goes on only when
// the answer is Yes (under `caption` when another is given).
void show_warning(HWND owner, const wchar_t* text);
void show_information(HWND owner, const wchar_t* text);
bool ask_yes_no(HWND owner, const wchar_t* text, const wchar_t* caption = main_caption);
