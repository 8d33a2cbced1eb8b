// The installer's wait window told apart from its other windows: a dialog
// with the wait window's two lines and without the close button of the
// installer's dialog, whose first control shares the line's id.
// Header-only, for the client-library double that cannot link the tests'
// library.
#pragma once

#include <windows.h>

#include <cwchar>

#include "resources/dialog_ids.h"

inline bool is_wait_window(HWND window)
{
    wchar_t class_name[16] = {};
    GetClassNameW(window, class_name, 16);
    return std::wcscmp(class_name, L"#32770") == 0 && GetDlgItem(window, IDC_WAIT_LINE) &&
           GetDlgItem(window, IDC_WAIT_SECOND_LINE) && !GetDlgItem(window, IDC_CLOSE_BUTTON);
}
