/*
 * Makes three deletions without looking at any result; both links are sought in the folders shared
 * by all users.
 */
#include "common/installation_traces.h"

#include <windows.h>
#include <shlobj.h>

#include "common/expected_texts.h"
#include "install/install_record.h"
#include "install/shortcuts.h"

void remove_installation_traces()
{
    delete_install_record();
    delete_shortcut(L"", expected_texts::product.c_str(), CSIDL_COMMON_DESKTOPDIRECTORY);
    delete_shortcut(program_group_name, nullptr, CSIDL_COMMON_PROGRAMS);
}
