/*
 * Settles the program directory by asking first and writing last, and returns at the first refusal
 * or failure, before any later step.
 */
#include "install/directory_step.h"

#include <windows.h>

#include "install/flow_dialog.h"
#include "install/program_directory.h"
#include "install/shortcuts.h"
#include "support/application_mutex.h"
#include "support/format.h"
#include "support/path_exists.h"
#include "support/wait_cursor.h"

bool directory_ready(const FlowDialog& dialog, const wchar_t* directory)
{
    WaitCursor wait;
    const bool existing = path_exists(directory);
    if (existing && !dialog.ask(L"Dany katalog już istnieje na dysku.\nDokonać instalacji w tym katalogu ?"))
        return false;
    if (application_running()) {
        wait.restore();
        dialog.warn(application_running_text);
        return false;
    }
    // Creates the last level only: a missing parent folder ends in this warning.
    if (!existing && !CreateDirectoryW(directory, nullptr)) {
        wait.restore();
        wchar_t text[directory_message_capacity];
        format_text(text, L"Nie można utworzyć katalogu: %ls ...", directory);
        dialog.warn(text);
        return false;
    }
    // Reached only with the directory in place, so a declined or failed step adds no group.
    create_program_group();
    return true;
}
