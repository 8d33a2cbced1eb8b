/*
 * Builds the paths of the product's shortcuts in the all-users folders, and clears those shortcuts
 * together with the registry record.
 */
#include "common/machine/installation_traces.h"

#include <windows.h>
#include <shlobj.h>

#include "common/expected/expected_texts.h"
#include "common/machine/disk_view.h"
#include "install/install_record.h"
#include "install/shortcuts.h"

std::wstring desktop_link()
{
    return special_folder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\" + expected_texts::product + L".lnk";
}

std::wstring group_folder() { return special_folder(CSIDL_COMMON_PROGRAMS) + L"\\" + expected_texts::product; }

void remove_installation_traces()
{
    delete_install_record();
    // Uses the same CSIDL folder as desktop_link, so the two must change together.
    delete_shortcut(L"", expected_texts::product.c_str(), CSIDL_COMMON_DESKTOPDIRECTORY);
    delete_shortcut(program_group_name, nullptr, CSIDL_COMMON_PROGRAMS);
}
