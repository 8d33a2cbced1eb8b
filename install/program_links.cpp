/*
 * Makes, deletes and detects the application's shell links by passing fixed folder, group and name
 * arguments to the shortcut functions. Creation, removal and the presence test must use the same
 * arguments, or a link would be left behind unseen. No state is kept between calls: removal looks
 * at the disk for each link before deleting it.
 */
#include "install/program_links.h"

#include <windows.h>
#include <shlobj.h>

#include <initializer_list>

#include "install/flow_dialog.h"
#include "install/shortcuts.h"
#include "payload/catalogue.h"
#include "payload/row_path.h"
#include "product.h"
#include "support/format.h"

LinkResults create_program_links(const FlowDialog& dialog, const wchar_t* directory)
{
    LinkResults results;
    const RowPath application(directory, payload_row("EXE_VELK"));
    const RowPath help(directory, payload_row("HELP"));

    results.desktop = create_shortcut(application.path(), L"", product_name, CSIDL_COMMON_DESKTOPDIRECTORY);
    if (!results.desktop)
        dialog.warn(L"Nie można utworzyć skrótu na Pulpicie ...");

    // An empty name makes the tested path the group folder itself. Without a group the desktop
    // result stands alone, and no warning is given.
    if (!shortcut_exists(CSIDL_COMMON_PROGRAMS, program_group_name, L""))
        return results;
    results.group =
        create_shortcut(application.path(), program_group_name, application_link_name, CSIDL_COMMON_PROGRAMS);
    if (!results.group) {
        wchar_t text[200];
        format_text(text, L"Nie można utworzyć skrótu w grupie \"Start\\Programy\\%ls\" ...", product_name);
        dialog.warn(text);
    }
    create_shortcut(help.path(), program_group_name, help_link_name, CSIDL_COMMON_PROGRAMS);
    return results;
}

void remove_program_links()
{
    if (shortcut_exists(CSIDL_COMMON_DESKTOPDIRECTORY, L"", product_name))
        delete_shortcut(L"", product_name, CSIDL_COMMON_DESKTOPDIRECTORY);
    for (const wchar_t* name : {application_link_name, help_link_name})
        if (shortcut_exists(CSIDL_COMMON_PROGRAMS, program_group_name, name))
            delete_shortcut(program_group_name, name, CSIDL_COMMON_PROGRAMS);
    // The links have to go first, because RemoveDirectoryW takes only an empty folder; a group
    // that still holds anything stays.
    if (program_group_exists())
        remove_program_group();
}

bool program_links_present()
{
    return shortcut_exists(CSIDL_COMMON_DESKTOPDIRECTORY, L"", product_name) || program_group_exists();
}
