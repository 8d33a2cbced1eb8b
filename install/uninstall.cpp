#include "install/uninstall.h"

#include <windows.h>
#include <shlobj.h>

#include <initializer_list>

#include "install/install_record.h"
#include "install/program_directory.h"
#include "install/shortcuts.h"
#include "resources/dialog_ids.h"
#include "shell/installer_dialog.h"
#include "shell/installer_state.h"
#include "shell/message_box.h"
#include "shell/wait_cursor.h"
#include "support/format.h"
#include "support/full_path.h"

namespace {

constexpr const wchar_t* product_name = L"Velkaris - Zodov a Zaded";

// Listed files removed before and after the company database.
constexpr const wchar_t* files_before_database[] = {
    L"firebird.conf", L"fbclient.dll", L"lumora.dll",   L"ib_util.dll",  L"icudt30.dll",
    L"icuin30.dll",   L"icuuc30.dll",  L"msvcp80.dll",  L"msvcr80.dll",  L"Microsoft.VC80.CRT.manifest",
    L"velkaris.exe",  L"_firmy.fdb",   L"demo.fdb",     L"licencja.txt",
};
constexpr const wchar_t* files_after_database[] = {
    L"place.chm", L"firebird.msg", L"intl\\fbintl.dll", L"intl\\fbintl.conf", L"udf\\kr_udf.dll",
};
// The application's lock and settings files: deleted without asking whether
// they are there, and never counted as a failure.
constexpr const wchar_t* files_always_deleted[] = {
    L"lux_enter.lck", L"v_enter.lck", L"velkaris.cfg", L"lumora.cfg",
};

bool exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// Deletes a listed file that is there; 0 only when it stays.
int delete_if_present(const wchar_t* relative)
{
    wchar_t path[derived_path_capacity];
    if (!program_path(path, relative) || !exists(path))
        return 1;
    return DeleteFileW(path) ? 1 : 0;
}

struct DatabaseOutcome {
    int deleted_or_kept_as_asked; // 0 when a wanted deletion failed
    int remove_directory;
};

DatabaseOutcome remove_company_database(HWND owner)
{
    wchar_t path[derived_path_capacity];
    if (!program_path(path, L"firma.fdb") || !exists(path))
        return {1, 1};
    const UINT question = MB_ICONQUESTION | MB_YESNO;
    if (message_box_w(owner,
                      L"Czy usunąć również plik bazy danych: 'FIRMA.FDB' ?\n\nMogą tu być ważne dane "
                      L"kadrowo-płacowe Twojej firmy.\nUsunąć ten plik ?",
                      L"UWAGA !!!", question) != IDYES)
        return {1, 1};
    if (message_box_w(owner, L"Potwierdzasz żądanie usunięcia bazy danych Twojej Firmy ?", L"UWAGA !!!",
                      question) != IDYES)
        return {1, 0};
    if (!DeleteFileW(path))
        return {0, 0};
    return {1, 1};
}

void remove_directory(const wchar_t* relative)
{
    wchar_t path[derived_path_capacity];
    if (program_path(path, relative))
        RemoveDirectoryW(path);
}

void remove_links()
{
    if (shortcut_exists(CSIDL_COMMON_DESKTOPDIRECTORY, L"", product_name))
        delete_shortcut(L"", product_name, CSIDL_COMMON_DESKTOPDIRECTORY);
    for (const wchar_t* name : {L"Zodov a Zaded", L"Pomoc"})
        if (shortcut_exists(CSIDL_COMMON_PROGRAMS, program_group_name, name))
            delete_shortcut(program_group_name, name, CSIDL_COMMON_PROGRAMS);
    if (program_group_exists())
        remove_program_group();
}

// An install_dir that could make the removal list reach outside a program
// directory is refused before anything is touched.
bool refuse_unsafe_directory(HWND owner)
{
    const wchar_t* directory = installer_state.install_dir;
    if (!directory[0]) {
        message_box_w(owner,
                      L"Nie wypełniona: nazwa Katalogu programu ...\nDeinstalacja nie została wykonana.",
                      main_caption, MB_ICONWARNING);
        return true;
    }
    if (!is_full_path(directory)) {
        wchar_t text[700];
        describe_not_full_path(text, directory, L"\nDeinstalacja nie została wykonana.");
        message_box_w(owner, text, main_caption, MB_ICONWARNING);
        return true;
    }
    if (!program_paths_fit(directory)) {
        message_box_w(owner, L"Nazwa Katalogu programu jest zbyt długa ...\nDeinstalacja nie została wykonana.",
                      main_caption, MB_ICONWARNING);
        return true;
    }
    return false;
}

} // namespace

void run_uninstall(InstallerDialog& dialog)
{
    if (!installer_state.installed)
        return;
    HWND owner = dialog.window;

    wchar_t question[200];
    format_text(question, L"Aplikacja \"%ls\" zostanie usunięta z komputera ...\nKontynuować ?", product_name);
    if (message_box_w(owner, question, main_caption, MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    if (refuse_unsafe_directory(owner))
        return;

    WaitCursor wait; // stays up through the database questions
    int success = 1;
    for (const wchar_t* file : files_before_database)
        success &= delete_if_present(file);
    const DatabaseOutcome database = remove_company_database(owner);
    success &= database.deleted_or_kept_as_asked;
    for (const wchar_t* file : files_after_database)
        success &= delete_if_present(file);
    for (const wchar_t* file : files_always_deleted) {
        wchar_t path[derived_path_capacity];
        if (program_path(path, file))
            DeleteFileW(path);
    }
    remove_directory(L"intl");
    remove_directory(L"udf");
    if (database.remove_directory)
        RemoveDirectoryW(installer_state.install_dir);

    delete_install_record();
    remove_links();
    wait.restore();

    installer_state.installed = 0;
    show_installed_state(dialog);

    if (success)
        message_box_w(owner, L"Deinstalacja zakończona pomyślnie ...", main_caption, MB_ICONINFORMATION);
    else
        message_box_w(owner, L"Nie udało się usunąć wszystkich plików programu ...", main_caption, MB_ICONWARNING);
}
