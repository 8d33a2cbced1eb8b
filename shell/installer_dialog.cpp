#include "shell/installer_dialog.h"

#include <cwchar>
#include <iterator>
#include <string>

#include "install/flow_dialog.h"
#include "install/install.h"
#include "install/installed_kind.h"
#include "install/uninstall.h"
#include "payload/load_payload.h"
#include "product.h"
#include "resources/dialog_ids.h"
#include "shell/banner.h"
#include "shell/installer_state.h"
#include "shell/wait_window.h"
#include "shell/window_props.h"
#include "support/dispatching_wait.h"
#include "support/format.h"
#include "support/message_box.h"
#include "support/module_instance.h"
#include "support/text.h"

namespace {

constexpr const char* object_property = "MyProp";
constexpr const wchar_t* title_text = L"Instalator programu: " VELKARIS_PRODUCT_NAME;
constexpr const wchar_t* version_text = L"" VELKARIS_VERSION_TWO_DIGIT " z dnia: " VELKARIS_RELEASE_DATE;
constexpr const wchar_t* licence_resource = L"LICENCJA";
constexpr COLORREF white = RGB(255, 255, 255);

// The combo's rows, in order, each with the kind it chooses.
constexpr struct {
    const wchar_t* text;
    InstallType type;
} install_type_rows[] = {
    {L"1. Aplikacja + Serwer bazy danych (Firebird 2.5.8)", INSTALL_SERVER},
    {L"2. Aplikacja na stanowisku klienckim (wymaga nazwy serwera i katalogu) (*)", INSTALL_CLIENT},
    {L"3. Wersja TESTOWA jednostanowiskowa (z wbudowanym serwerem Firebird 2.5.8)", INSTALL_TEST},
};

// The kind the selected row chooses; null without a selection.
const InstallType* selected_kind(HWND window)
{
    const LRESULT row = SendDlgItemMessageW(window, IDC_INSTALL_TYPE, CB_GETCURSEL, 0, 0);
    return row >= 0 && size_t(row) < std::size(install_type_rows) ? &install_type_rows[row].type : nullptr;
}

constexpr int server_field_ids[] = {IDC_SERVER_NAME_LABEL, IDC_SERVER_NAME, IDC_SERVER_DIR_LABEL, IDC_SERVER_DIR};

// The row of an installation found to update, its server fields set as
// found for a client workstation; row 0 for a first installation.
LRESULT preselected_row(HWND window)
{
    if (installer_state.installed != 1)
        return 0;
    const InstalledKind found = read_installed_kind(installer_state.install_dir);
    installer_state.install_type = found.type;
    if (found.type == INSTALL_CLIENT) {
        SetDlgItemTextW(window, IDC_SERVER_NAME, found.server_name);
        SetDlgItemTextW(window, IDC_SERVER_DIR, found.server_directory);
    }
    LRESULT row = 0;
    while (install_type_rows[row].type != found.type)
        ++row;
    return row;
}

void set_title(HWND window)
{
    wchar_t title[256];
    if (format_text(title, L"%ls (wersja: %ls)", title_text, version_text))
        SetWindowTextW(window, title);
}

// Courier New at 1.1 times the dialog font's height for the licence edit;
// without a dialog font the edit keeps what it has.
void set_licence_font(InstallerDialog& dialog)
{
    HWND edit = GetDlgItem(dialog.window, IDC_LICENCE_TEXT);
    auto dialog_font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
    LOGFONTW font{};
    if (!dialog_font || !GetObjectW(dialog_font, sizeof font, &font))
        return;
    font.lfHeight = static_cast<LONG>(font.lfHeight * 1.1); // toward zero: -11 gives -12
    font.lfWeight = FW_NORMAL;
    wcscpy(font.lfFaceName, L"courier new");
    dialog.licence_font = CreateFontIndirectW(&font);
    if (dialog.licence_font)
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(dialog.licence_font), 0);
}

void show_installed_state(HWND window, bool installed)
{
    SetDlgItemTextW(window, IDC_INSTALL_BUTTON, installed ? L"Aktualizacja" : L"Instalacja");
    EnableWindow(GetDlgItem(window, IDC_UNINSTALL_BUTTON), installed);
}

// The flows' view of the dialog: its boxes, its fields and its buttons, and
// the program's state that it shows. The boxes are the dialog's own, modal
// to it, under the main caption unless a question names another.
class DialogFlow final : public FlowDialog {
public:
    explicit DialogFlow(HWND window) : window_(window) {}
    HWND owner() const override { return window_; }
    void focus(FlowField field) override
    {
        const int control = field == FlowField::server_name        ? IDC_SERVER_NAME
                            : field == FlowField::server_directory ? IDC_SERVER_DIR
                                                                   : IDC_INSTALL_DIR;
        SetFocus(GetDlgItem(window_, control));
    }
    void take_program_directory(const wchar_t* directory) override
    {
        // The run has checked that it fits.
        format_text(installer_state.install_dir, L"%ls", directory);
    }
    void show_installed(bool installed) override
    {
        installer_state.installed = installed ? 1 : 0;
        show_installed_state(window_, installed);
    }
    bool ask(const wchar_t* question, const wchar_t* caption) const override
    {
        return ask_yes_no(window_, question, caption);
    }
    void warn(const wchar_t* text) const override { show_warning(window_, text); }
    void inform(const wchar_t* text) const override { show_information(window_, text); }
    DWORD wait(HANDLE object, DWORD timeout_ms) override { return wait_dispatching(window_, object, timeout_ms); }

private:
    HWND window_;
};

std::wstring control_text(HWND window, int control)
{
    std::wstring text(size_t(GetWindowTextLengthW(GetDlgItem(window, control))), L'\0');
    GetDlgItemTextW(window, control, text.data(), int(text.size() + 1));
    text.resize(wcslen(text.c_str()));
    return text;
}

// The controls as the user left them, with the installation the dialog
// shows; without a selected row the kind stays the one last taken, and the
// one taken is the dialog's kind from here on.
InstallRequest read_install_request(HWND window)
{
    InstallRequest request;
    if (const InstallType* kind = selected_kind(window))
        installer_state.install_type = *kind;
    request.type = installer_state.install_type;
    request.directory = control_text(window, IDC_INSTALL_DIR);
    request.server_name = control_text(window, IDC_SERVER_NAME);
    request.server_directory = control_text(window, IDC_SERVER_DIR);
    request.licence_accepted = IsDlgButtonChecked(window, IDC_LICENCE_ACCEPTED) == BST_CHECKED;
    request.large_screen = installer_state.large_screen != 0;
    request.installed = installer_state.installed == 1;
    request.installed_directory = installer_state.install_dir;
    return request;
}

// WM_COMMAND. The install and uninstall buttons (with the object found) run
// their procedures here, synchronously.
void on_command(HWND window, InstallerDialog* dialog, WORD control, WORD notification)
{
    switch (control) {
    case IDC_INSTALL_BUTTON:
        if (dialog) {
            DialogFlow flow(window);
            WaitWindowNotice notice;
            run_install(read_install_request(window), flow, notice, dialog->firebird_client);
        }
        break;
    case IDC_UNINSTALL_BUTTON:
        if (dialog) {
            DialogFlow flow(window);
            run_uninstall(flow, installer_state.installed == 1, installer_state.install_dir);
        }
        break;
    case IDC_INSTALL_TYPE:
        if (dialog && notification == CBN_SELCHANGE)
            update_server_fields(*dialog);
        break;
    case IDC_CLOSE_BUTTON:
        EndDialog(window, 2);
        break;
    default: // Enter (IDOK) and Escape (IDCANCEL) among them: nothing
        break;
    }
}

} // namespace

INT_PTR CALLBACK installer_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<InstallerDialog*>(lparam);
        MySetProp(window, object_property, dialog);
        if (dialog) {
            dialog->window = window;
            init_installer_dialog(*dialog);
        }
        return 1;
    }

    auto* dialog = static_cast<InstallerDialog*>(MyGetProp(window, object_property));
    if (dialog)
        dialog->window = window;

    switch (message) {
    case WM_DESTROY:
        MyRemoveProp(window, object_property);
        return 1;
    case WM_PAINT:
        if (dialog) {
            paint_banners(window);
        } else {
            // Validate the region anyway, or the paint request would repeat forever.
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
        }
        return 1;
    case WM_CLOSE:
        EndDialog(window, 2);
        return 1;
    case WM_COMMAND:
        on_command(window, dialog, LOWORD(wparam), HIWORD(wparam));
        return 1;
    case WM_CTLCOLORSTATIC:
        if (dialog)
            return on_ctlcolor_static(*dialog, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
        return DefWindowProcW(window, message, wparam, lparam);
    default:
        return 0;
    }
}

void init_installer_dialog(InstallerDialog& dialog)
{
    HWND window = dialog.window;
    set_title(window);
    if (HICON icon = LoadIconW(module_instance, L"INSTALL_ICON"))
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));

    // The directory on the server starts out equal to the program directory.
    SetDlgItemTextW(window, IDC_INSTALL_DIR, installer_state.install_dir);
    SetDlgItemTextW(window, IDC_SERVER_DIR, installer_state.install_dir);

    for (const auto& row : install_type_rows)
        SendDlgItemMessageW(window, IDC_INSTALL_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.text));
    SendDlgItemMessageW(window, IDC_INSTALL_TYPE, CB_SETCURSEL, WPARAM(preselected_row(window)), 0);

    CheckDlgButton(window, IDC_LICENCE_ACCEPTED, BST_UNCHECKED);
    show_installed_state(window, installer_state.installed == 1);
    set_licence_font(dialog);
    if (!load_licence_text(window))
        PostQuitMessage(0); // the modal loop meets it and the dialog closes
    update_server_fields(dialog);
}

void update_server_fields(const InstallerDialog& dialog)
{
    const InstallType* kind = selected_kind(dialog.window);
    if (!kind)
        return;
    const int show = *kind == INSTALL_CLIENT ? SW_SHOW : SW_HIDE;
    for (int id : server_field_ids)
        ShowWindow(GetDlgItem(dialog.window, id), show);
}

int load_licence_text(HWND window)
{
    MyArray bytes;
    if (!load_payload(DialogFlow(window), licence_resource, bytes))
        return 0;
    // The resource carries no terminator of its own.
    const char terminator = 0;
    if (!my_insert(bytes, int32_t(my_count(bytes)), &terminator, 1))
        return 0;
    MyArray wide;
    const wchar_t* text = to_wide(wide, bytes.as<const char>());
    if (!text)
        return 0;
    SetDlgItemTextW(window, IDC_LICENCE_TEXT, text);
    return 1;
}

INT_PTR on_ctlcolor_static(InstallerDialog& dialog, HDC dc, HWND control)
{
    if (GetDlgCtrlID(control) == IDC_LICENCE_TEXT) {
        SetBkColor(dc, white);
        if (!dialog.white_brush)
            dialog.white_brush = CreateSolidBrush(white);
        if (dialog.white_brush)
            return reinterpret_cast<INT_PTR>(dialog.white_brush);
    }
    return DefWindowProcW(dialog.window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
}
