#include "install/uninstall.h"

#include <windows.h>

#include <initializer_list>
#include <iterator>
#include <span>

#include "install/file_list.h"
#include "install/flow_dialog.h"
#include "install/install_record.h"
#include "install/program_directory.h"
#include "install/program_folders.h"
#include "install/program_links.h"
#include "install/removal_list.h"
#include "install/request_checks.h"
#include "payload/row_path.h"
#include "payload/temporary_name.h"
#include "product.h"
#include "support/application_mutex.h"
#include "support/format.h"
#include "support/path_buffer.h"
#include "support/path_exists.h"
#include "support/wait_cursor.h"

namespace {

// Deletes a listed file that is there; one that stays is noted. Nothing is
// deleted through a folder that is a link.
void delete_if_present(const wchar_t* directory, const ProgramFolders& folders, const PayloadItem& item,
                       FileList& remaining)
{
    const RowPath file(directory, item);
    if (!file.fits() || !path_exists(file.path()))
        return;
    if (!folders.holds(file.relative()) || !DeleteFileW(file.path()))
        note_file(remaining, file.relative());
}

// Deletes the company database only after two Yes answers; a wanted deletion
// that fails is noted. False when the program directory is to stay even if
// it ends empty.
bool remove_company_database(const FlowDialog& dialog, const wchar_t* directory, const ProgramFolders& folders,
                             FileList& remaining)
{
    const RowPath database(directory, company_database);
    if (!database.fits() || !path_exists(database.path()))
        return true;
    if (!folders.holds(database.relative())) {
        note_file(remaining, database.relative());
        return false;
    }
    constexpr const wchar_t* caption = L"UWAGA !!!";
    if (!dialog.ask(L"Czy usunąć również plik bazy danych: 'FIRMA.FDB' ?\n\nMogą tu być ważne dane "
                    L"kadrowo-płacowe Twojej firmy.\nUsunąć ten plik ?",
                    caption))
        return true;
    if (!dialog.ask(L"Potwierdzasz żądanie usunięcia bazy danych Twojej Firmy ?", caption))
        return false;
    if (!DeleteFileW(database.path())) {
        note_file(remaining, database.relative());
        return false;
    }
    return true;
}

// Temporary files that a run ended part-way left: only beside what the
// installer writes, the catalogue's targets and its settings files. A "~"
// name beside a file of the application's own is not the installer's. Like
// the listed files, never through a folder that is a link.
void delete_leftovers(const wchar_t* directory, const ProgramFolders& folders)
{
    auto delete_beside = [directory, &folders](const wchar_t* relative) {
        Path path, temporary;
        if (folders.holds(relative) && path.join(directory, relative) &&
            temporary_path_for(temporary.data(), temporary.capacity, path.c_str()))
            DeleteFileW(temporary.c_str());
    };
    auto delete_beside_row = [directory, &delete_beside](const PayloadItem& item) {
        delete_beside(RowPath(directory, item).relative());
    };
    delete_beside_row(company_database);
    for (const auto& list : {std::span<const PayloadItem* const>(files_before_database),
                             std::span<const PayloadItem* const>(files_after_database)})
        for (const PayloadItem* item : list)
            delete_beside_row(*item);
    for (const wchar_t* file : staged_settings_files)
        delete_beside(file);
}

void remove_directory(const wchar_t* directory, ProgramFolders& folders, const wchar_t* relative)
{
    Path path;
    if (folders.release(relative) && path.join(directory, relative))
        RemoveDirectoryW(path.c_str());
}

// The closing warning of a removal that left something, which `details`
// names.
void report_left(const FlowDialog& dialog, const wchar_t* details)
{
    wchar_t text[long_path_capacity]; // the sentence and what it names
    format_text(text, L"Nie udało się usunąć wszystkich plików programu ...\n\n%ls", details);
    dialog.warn(text);
}

bool removable_files_present(const wchar_t* directory)
{
    const PayloadItem* database = &company_database;
    for (const auto& list : {std::span<const PayloadItem* const>(files_before_database),
                             std::span<const PayloadItem* const>(&database, 1),
                             std::span<const PayloadItem* const>(files_after_database)})
        for (const PayloadItem* item : list) {
            const RowPath file(directory, *item);
            if (file.fits() && path_exists(file.path()))
                return true;
        }
    return false;
}

} // namespace

bool removal_has_work(const wchar_t* directory)
{
    return removable_files_present(directory) || !path_exists(directory) || program_links_present();
}

void run_uninstall(FlowDialog& dialog, bool installed, const wchar_t* directory)
{
    if (!installed)
        return;

    wchar_t question[200];
    format_text(question, L"Aplikacja \"%ls\" zostanie usunięta z komputera ...\nKontynuować ?", product_name);
    if (!dialog.ask(question))
        return;
    if (!removal_directory_usable(dialog, directory))
        return;
    // The application may have been started since the dialog opened.
    if (application_running()) {
        dialog.warn(application_running_text);
        return;
    }
    // A folder that cannot be reached may still hold everything: the record
    // and the links stay for a removal once it can be reached again.
    if (path_unreachable(directory)) {
        wchar_t folder[directory_message_capacity];
        format_text(folder, L"Nie można otworzyć katalogu: %ls ...", directory);
        report_left(dialog, folder);
        return;
    }

    WaitCursor wait; // stays up through the database questions
    ProgramFolders folders(dialog);
    folders.hold_for_removal(directory);
    FileList remaining;
    for (const PayloadItem* item : files_before_database)
        delete_if_present(directory, folders, *item, remaining);
    const bool remove_program_directory = remove_company_database(dialog, directory, folders, remaining);
    for (const PayloadItem* item : files_after_database)
        delete_if_present(directory, folders, *item, remaining);
    for (const wchar_t* file : files_always_deleted) {
        Path path;
        if (folders.holds(file) && path.join(directory, file))
            DeleteFileW(path.c_str());
    }
    delete_leftovers(directory, folders);
    for (const wchar_t* subfolder : program_subfolders)
        remove_directory(directory, folders, subfolder);
    if (remove_program_directory && folders.release(L""))
        RemoveDirectoryW(directory);

    // Files that stayed keep the record and the links, so that the next start
    // still finds the installation and can remove it once they are free.
    if (remaining.count) {
        wait.restore();
        wchar_t list[file_list_text_capacity];
        describe_files(remaining, L"Nie można usunąć plików:", list);
        report_left(dialog, list);
        return;
    }
    // The record last: until it goes, the next start finds what is left.
    remove_program_links();
    delete_install_record();
    wait.restore();

    dialog.show_installed(false);
    dialog.inform(L"Deinstalacja zakończona pomyślnie ...");
}
