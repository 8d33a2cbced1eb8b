#include "shell/installer_dialog.h"

#include "resources/dialog_ids.h"

INT_PTR CALLBACK installer_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* dialog = reinterpret_cast<InstallerDialog*>(lparam);
        if (dialog)
            dialog->window = window;
        return 1;
    }
    case WM_CLOSE:
        EndDialog(window, 2);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDC_CLOSE_BUTTON)
            EndDialog(window, 2);
        return 1;
    default:
        return 0;
    }
}
