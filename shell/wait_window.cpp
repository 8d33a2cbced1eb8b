/*
 * Shows a modeless dialog from a caller-owned record and keeps the two tied through the window
 * property table. Opening passes the record to the dialog procedure, which stores the pairing and
 * writes the handle back; later calls work from that handle and do nothing when it is null. The
 * notice class drives the same functions and opens the window on demand.
 */
#include "shell/wait_window.h"

#include <cwchar>

#include "resources/dialog_ids.h"
#include "shell/window_props.h"
#include "support/module_instance.h"

WaitWindow::WaitWindow() { wait_window_init(*this); }

WaitWindow::~WaitWindow() { wait_window_destroy(*this); }

WaitWindow& wait_window_init(WaitWindow& record)
{
    record.window = nullptr;
    record.auto_destroy = 0;
    wcscpy(record.caption, L"Zaczekaj ...");
    wcscpy(record.template_name, L"MES_DLG");
    return record;
}

namespace {

// The thread that shows the window blocks while it is up and runs no message
// loop, so nothing would ever paint it: it is painted at once instead.
void paint_now(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

} // namespace

void wait_window_open(WaitWindow& record, HWND owner)
{
    // The handle reaches the record during WM_INITDIALOG.
    CreateDialogParamW(module_instance, record.template_name, owner, wait_window_proc,
                       reinterpret_cast<LPARAM>(&record));
    // Still null when creation failed before WM_INITDIALOG, since the return value is not kept.
    if (record.window)
        paint_now(record.window);
}

void wait_window_set_line(WaitWindow& record, const wchar_t* text)
{
    if (!record.window)
        return;
    SetDlgItemTextW(record.window, IDC_WAIT_LINE, text);
    paint_now(record.window);
}

void wait_window_close(WaitWindow& record)
{
    if (record.window)
        DestroyWindow(record.window);
    // Cleared after DestroyWindow, because the procedure writes the handle back into the record
    // while it handles WM_DESTROY.
    record.window = nullptr;
}

void wait_window_destroy(WaitWindow& record)
{
    if (record.auto_destroy && record.window)
        wait_window_close(record);
}

void WaitWindowNotice::show(HWND owner, const wchar_t* text)
{
    // A second line reuses the open window; after a failed opening the next call tries again.
    if (!record_.window)
        wait_window_open(record_, owner);
    wait_window_set_line(record_, text);
}

void WaitWindowNotice::close() { wait_window_close(record_); }

INT_PTR CALLBACK wait_window_proc(HWND window, UINT message, WPARAM, LPARAM lparam)
{
    if (message == WM_INITDIALOG) {
        auto* record = reinterpret_cast<WaitWindow*>(lparam);
        if (!record)
            return 1;
        MySetProp(window, "MyProp", record);
        record->window = window;
        if (record->caption[0])
            SetWindowTextW(window, record->caption);
        return 1;
    }
    // Messages sent before WM_INITDIALOG find no property and leave the record alone.
    if (auto* record = static_cast<WaitWindow*>(MyGetProp(window, "MyProp")))
        record->window = window;
    if (message == WM_DESTROY) {
        // Windows can reuse handles and lookups return the first match, so a leftover entry would
        // lead a later window to the old record.
        MyRemoveProp(window, "MyProp");
        return 1;
    }
    return 0;
}
