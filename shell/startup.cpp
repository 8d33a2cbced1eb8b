/*
 * Takes the process from entry to exit: it limits the library search, turns away a second instance
 * or a running application, fills the shared installer state, runs the dialog and frees what the
 * dialog stored. The state has to be filled before the dialog runs, because the dialog's set-up
 * reads it and the large-screen flag picks the template. On a large screen the template is copied
 * to memory and its font size patched there, which leaves the resource itself untouched.
 */
#include "shell/startup.h"

#include <commctrl.h>

#include <cstring>

#include "install/install_record.h"
#include "install/uninstall.h"
#include "payload/catalogue.h"
#include "payload/row_path.h"
#include "product.h"
#include "shell/installer_dialog.h"
#include "shell/installer_state.h"
#include "support/application_mutex.h"
#include "support/format.h"
#include "support/full_path.h"
#include "support/message_box.h"
#include "support/module_instance.h"
#include "support/path_exists.h"
#include "support/resource_copy.h"
#include "support/scoped.h"

namespace {

constexpr const wchar_t* dialog_template_name = L"INSTALL_DLG";

// Copying the bytes makes no demand on alignment. The caller must have checked that offset + 2
// lies within the array.
uint16_t read_word(const MyArray& bytes, uint32_t offset)
{
    uint16_t word;
    std::memcpy(&word, bytes.as<const char>() + offset, sizeof word);
    return word;
}

} // namespace

void restrict_library_search()
{
    // Looked up at run time: systems without the update that brought it
    // lack the function, and the executable must still start there.
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32");
    auto set_default = kernel ? reinterpret_cast<SetDefaultDllDirectoriesFunction>(
                                    reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
                              : nullptr;
    if (set_default)
        set_default(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L""); // also takes the current directory out where the above is missing
}

int run_setup(HINSTANCE instance)
{
    restrict_library_search();
    module_instance = instance;

    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                 ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&classes);

    // The named mutex only has to exist while an installer runs; it is never
    // waited on.
    ScopedHandle installer_mutex(CreateMutexW(nullptr, FALSE, installer_mutex_name));
    // CreateMutexW succeeds for a second instance too, so the last error is what tells them apart.
    // It must be read before another call can change it.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        message_box_w(nullptr, L"Aplikacja jest już uruchomiona ...", main_caption, unowned_warning_style);
        return 0;
    }

    if (application_running()) {
        message_box_w(nullptr, application_running_text, main_caption, unowned_warning_style);
        return 0;
    }

    detect_previous_installation();
    measure_work_area();

    InstallerDialog dialog;
    run_installer_dialog(&dialog);

    // The font and brush serve the dialog's controls while it is open, so they are deleted after
    // the modal call has returned.
    if (dialog.licence_font)
        DeleteObject(dialog.licence_font);
    if (dialog.white_brush)
        DeleteObject(dialog.white_brush);
    installer_mutex.reset();
    return 0;
}

void detect_previous_installation()
{
    auto& directory = installer_state.install_dir;
    // Without a record, installed keeps its initial 0 and the dialog offers a first installation.
    if (!read_install_record(directory))
        return;
    if (is_full_path(directory)) {
        installer_state.installed = removal_has_work(directory) ? 1 : 0;
        return;
    }
    // Any other path names a folder relative to wherever the installer was
    // started, so its being gone, another file in it or a leftover link
    // tells nothing.
    const RowPath application(directory, payload_row("EXE_VELK"));
    // A joined path that did not fit counts as not installed, and the disk is not asked about it.
    installer_state.installed = application.fits() && path_exists(application.path()) ? 1 : 0;
}

// Both limits must hold: 1920 x 1040 is large, while 1280 x 680, a 720-line screen less a 40-pixel
// taskbar, is not.
bool is_large_work_area(const RECT& area) { return area.right - area.left >= 1200 && area.bottom - area.top >= 720; }

void measure_work_area()
{
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        GetClientRect(GetDesktopWindow(), &area);
    // The flag is set here but not cleared, so a small area relies on its initial 0.
    if (is_large_work_area(area))
        installer_state.large_screen = 1;
}

int load_dialog_template(HMODULE module, MyArray& array)
{
    if (!module)
        return 0;
    return copy_resource(module, dialog_template_name, RT_DIALOG, array);
}

// Walks the title one UTF-16 unit at a time to the word behind its terminator. For the title "AB"
// the units lie at 22 and 24 and the terminator at 26, so the point size is read at 28.
bool patch_template_font(MyArray& template_copy)
{
    const uint32_t size = template_copy.byte_size;
    uint32_t offset = 22; // the title, after the single-word menu and class fields
    for (;;) {
        if (offset + 2 > size)
            return false;
        const uint16_t unit = read_word(template_copy, offset);
        offset += 2;
        if (unit == 0)
            break;
    }
    // The bounds test comes first, so a template that ends right after the title is not read past
    // its end.
    if (offset + 2 > size || read_word(template_copy, offset) != 8)
        return false;
    const uint16_t large = 10;
    // One word replaces another, so nothing after it shifts. Dialog units follow the font, so the
    // controls grow along with the text.
    std::memcpy(template_copy.as<char>() + offset, &large, sizeof large);
    return true;
}

INT_PTR run_installer_dialog(InstallerDialog* dialog)
{
    if (!dialog)
        return 2;
    const LPARAM object = reinterpret_cast<LPARAM>(dialog);
    if (!installer_state.large_screen)
        return DialogBoxParamW(module_instance, dialog_template_name, nullptr, installer_dialog_proc, object);

    // The array must outlive the modal call below, which builds the dialog from its memory.
    MyArray template_copy;
    if (!load_dialog_template(module_instance, template_copy))
        return 2;
    // An unexpected template layout costs just the larger font: the dialog still opens from the
    // unpatched resource.
    if (!patch_template_font(template_copy))
        return DialogBoxParamW(module_instance, dialog_template_name, nullptr, installer_dialog_proc, object);
    return DialogBoxIndirectParamW(module_instance, template_copy.as<const DLGTEMPLATE>(), nullptr,
                                   installer_dialog_proc, object);
}
