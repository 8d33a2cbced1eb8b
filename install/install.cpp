#include "install/install.h"

#include <windows.h>
#include <shlobj.h>

#include <cwchar>
#include <string>

#include "install/app_config.h"
#include "install/file_list.h"
#include "install/firebird_server.h"
#include "install/flow_dialog.h"
#include "install/install_context.h"
#include "install/install_record.h"
#include "install/program_directory.h"
#include "install/program_folders.h"
#include "install/shortcuts.h"
#include "payload/catalogue.h"
#include "payload/extract.h"
#include "product.h"
#include "support/application_mutex.h"
#include "support/format.h"
#include "support/full_path.h"
#include "support/path_exists.h"
#include "support/wait_cursor.h"

namespace {

constexpr size_t server_field_capacity = 256; // wide characters, zero included

bool confirmed(const FlowDialog& dialog, InstallType kind, bool update)
{
    wchar_t question[300];
    if (update)
        format_text(question, L"Aplikacja \"%ls\" jest już zainstalowana na tym komputerze.\nDokonać aktualizacji ?",
                    product_name);
    else
        format_text(question, L"Zainstalować aplikację \"%ls\" ?", product_name);
    if (!dialog.ask(question))
        return false;
    return kind != INSTALL_TEST ||
           dialog.ask(L"Wybrana opcja instalacji dotyczy WERSJI TESTOWEJ !!!\n\n"
                      L"Nie instaluje ona prawdziwego serwera bazy danych Firebird,\n"
                      L"tylko tzw. jego wersję \"wbudowaną\" w formie biblioteki DLL.\n"
                      L"Nie jest to zatem bezpieczna dla danych technologia klient-serwer.\n"
                      L"Istnieje (aczkolwiek rzadko) ryzyko uszkodzenia bazy danych\n"
                      L"w razie awarii (zawieszenie programu lub Systemu).\n"
                      L"Nie zalecamy zatem tej opcji w celu prawdziwej pracy z naszym programem.\n\n"
                      L"Kontynuować instalację ?");
}

struct ServerFields {
    std::wstring name;
    std::wstring directory;
};

// A server field longer than its buffer holds is refused rather than cut;
// so is an empty one.
bool field_usable(FlowDialog& dialog, FlowField field, const std::wstring& text, const wchar_t* too_long,
                  const wchar_t* empty)
{
    if (text.size() >= server_field_capacity) {
        dialog.refuse(field, too_long);
        return false;
    }
    if (text.empty()) {
        dialog.refuse(field, empty);
        return false;
    }
    return true;
}

// The client workstation's two fields; the name gains its ":".
bool read_server_fields(FlowDialog& dialog, const InstallRequest& request, ServerFields& fields)
{
    constexpr const wchar_t* name_too_long = L"Nazwa Serwera jest zbyt długa ...";
    if (!field_usable(dialog, FlowField::server_name, request.server_name, name_too_long,
                      L"Nie wypełniona: nazwa Serwera ...") ||
        !field_usable(dialog, FlowField::server_directory, request.server_directory,
                      L"Nazwa Katalogu na Serwerze jest zbyt długa ...",
                      L"Nie wypełniona: nazwa Katalogu na Serwerze ..."))
        return false;
    fields.name = request.server_name;
    fields.directory = request.server_directory;
    if (fields.name.back() == L':')
        return true;
    if (fields.name.size() + 1 >= server_field_capacity) {
        dialog.refuse(FlowField::server_name, name_too_long);
        return false;
    }
    fields.name += L':';
    return true;
}

enum class DirectoryName { usable, empty, not_full_path, dot_name, trimmed_name };

// A directory the paths of later runs would not find again, or one Windows
// would create under another name, names no folder a run could use.
DirectoryName check_directory_name(const wchar_t* directory)
{
    if (!directory[0])
        return DirectoryName::empty;
    if (!is_full_path(directory))
        return DirectoryName::not_full_path;
    if (has_dot_name(directory))
        return DirectoryName::dot_name;
    if (has_trimmed_name(directory))
        return DirectoryName::trimmed_name;
    return DirectoryName::usable;
}

// Refused before anything is written.
bool usable_program_directory(FlowDialog& dialog, const wchar_t* directory)
{
    wchar_t text[700];
    switch (check_directory_name(directory)) {
    case DirectoryName::usable:
        return true;
    case DirectoryName::empty:
        dialog.refuse(FlowField::program_directory, L"Nie wypełniona: nazwa Katalogu programu ...");
        break;
    case DirectoryName::not_full_path:
        describe_not_full_path(text, directory, L"");
        dialog.refuse(FlowField::program_directory, text);
        break;
    case DirectoryName::dot_name:
        dialog.refuse(FlowField::program_directory, L"Nazwa Katalogu programu nie może zawierać katalogu \".\" ani \"..\" ...");
        break;
    case DirectoryName::trimmed_name:
        dialog.refuse(FlowField::program_directory, L"Nazwa Katalogu programu nie może kończyć się spacją ani kropką ...");
        break;
    }
    return false;
}

// With an installation shown, only a field naming another usable folder is
// an installation beside it; one naming the installation's own, or no
// folder at all, is that installation's update, and a field that names none
// is refused after its question.
bool is_update(const InstallRequest& request)
{
    const wchar_t* typed = request.directory.c_str();
    return request.installed && (check_directory_name(typed) != DirectoryName::usable ||
                                 same_directory(typed, request.installed_directory.c_str()));
}

// What would not fit its buffer or its field in velkaris.cfg, or would
// reach it as other characters than typed, is refused now, before anything
// is written, rather than cut or replaced later.
bool everything_fits(FlowDialog& dialog, const InstallContext& run, const ServerFields& fields)
{
    if (!program_paths_fit(run.directory)) {
        dialog.refuse(FlowField::program_directory, L"Nazwa Katalogu programu jest zbyt długa ...");
        return false;
    }
    AppConfigRecord record;
    AppConfigFault fault = APP_CONFIG_FITS;
    if (build_app_config(record, run, fields.name.c_str(), fields.directory.c_str(), &fault))
        return true;
    switch (fault) {
    case APP_CONFIG_PROGRAM_DIR_INEXACT:
        dialog.refuse(FlowField::program_directory, L"Nazwa Katalogu programu zawiera znaki spoza strony kodowej systemu ...");
        break;
    case APP_CONFIG_SERVER_NAME_INEXACT:
        dialog.refuse(FlowField::server_name, L"Nazwa Serwera zawiera znaki spoza strony kodowej systemu ...");
        break;
    case APP_CONFIG_SERVER_DIR_INEXACT:
        dialog.refuse(FlowField::server_directory,
                     L"Nazwa Katalogu na Serwerze zawiera znaki spoza strony kodowej systemu ...");
        break;
    default:
        if (run.kind == INSTALL_CLIENT)
            dialog.refuse(FlowField::server_directory, L"Nazwa Serwera i Katalogu na Serwerze są zbyt długie ...");
        else
            dialog.refuse(FlowField::program_directory, L"Nazwa Katalogu programu jest zbyt długa ...");
        break;
    }
    return false;
}

// An installation into another directory moves nothing there, the company
// database least of all, and the record then names the new directory only,
// so the user hears of the installation left behind before anything is
// written.
bool leaving_installation_accepted(const FlowDialog& dialog, const wchar_t* installed_directory)
{
    wchar_t question[path_capacity + 200];
    format_text(question,
                L"Aplikacja jest już zainstalowana w katalogu: %ls\nInstalacja w innym katalogu nie przeniesie "
                L"danych firmy.\nKontynuować ?",
                installed_directory);
    return dialog.ask(question);
}

// Creates a missing program directory, or has the user accept an existing
// one. The application may have been started since the dialog opened: after
// the last question and before the first write it is looked for again.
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
    if (!existing && !CreateDirectoryW(directory, nullptr)) {
        wait.restore();
        wchar_t text[700];
        format_text(text, L"Nie można utworzyć katalogu: %ls ...", directory);
        dialog.warn(text);
        return false;
    }
    create_program_group();
    return true;
}

// 0 when a resource could not be written out or a subfolder is refused; the
// user has been told. Files that could not be written are noted and the run
// goes on. Each subfolder is made, and held, for its first file.
int write_payload(HWND owner, const InstallContext& run, ProgramFolders& folders, FileList& unwritten)
{
    for (const PayloadItem& item : payload_catalogue) {
        if (!payload_taken_by(item, run.kind))
            continue;
        wchar_t name[64];
        payload_relative_path(item, name);
        if (item.flags & PAYLOAD_KEEP_EXISTING) {
            wchar_t existing[derived_path_capacity];
            if (!program_path(existing, run.directory, name) || path_exists(existing))
                continue;
        }
        const PayloadTarget target{run.directory, item.subdirectory_w, item.file_name_w};
        const int extracted = extract_payload(owner, item.resource_w, target,
                                              (item.flags & PAYLOAD_KEEP_EXISTING) ? extract_keep_existing : 0,
                                              &folders);
        if (!extracted)
            return 0;
        if (extracted == extract_not_written)
            note_file(unwritten, name);
    }
    return 1;
}

struct LinkResults {
    int desktop = 0;
    int group = 0;
};

LinkResults create_links(const FlowDialog& dialog, const wchar_t* directory)
{
    LinkResults results;
    wchar_t application[derived_path_capacity], help[derived_path_capacity];
    program_path(application, directory, payload_row("EXE_VELK").file_name_w);
    program_path(help, directory, payload_row("HELP").file_name_w);

    results.desktop = create_shortcut(application, L"", product_name, CSIDL_COMMON_DESKTOPDIRECTORY);
    if (!results.desktop)
        dialog.warn(L"Nie można utworzyć skrótu na Pulpicie ...");

    if (!shortcut_exists(CSIDL_COMMON_PROGRAMS, program_group_name, L""))
        return results;
    results.group = create_shortcut(application, program_group_name, application_link_name, CSIDL_COMMON_PROGRAMS);
    if (!results.group) {
        wchar_t text[200];
        format_text(text, L"Nie można utworzyć skrótu w grupie \"Start\\Programy\\%ls\" ...", product_name);
        dialog.warn(text);
    }
    create_shortcut(help, program_group_name, help_link_name, CSIDL_COMMON_PROGRAMS);
    return results;
}

// The closing message: success, or the files that could not be written,
// followed by where the links are.
void report_outcome(const FlowDialog& dialog, const LinkResults& links, const FileList& unwritten)
{
    constexpr const wchar_t* note =
        L"\n\nUWAGA:\nDeinstalacji aplikacji dokonuje się tym samym programem co instalacji.";
    wchar_t failures[file_list_capacity + 64];
    describe_files(unwritten, L"Nie można zapisać plików:", failures);
    if (!failures[0] && !links.desktop && !links.group)
        return;
    wchar_t head[file_list_capacity + 128];
    if (failures[0])
        format_text(head, L"Instalacja zakończona z błędami ...\n\n%ls", failures);
    else
        format_text(head, L"Instalacja zakończona pomyślnie ...");
    wchar_t text[file_list_capacity + 512];
    if (links.desktop && links.group)
        format_text(text,
                    L"%ls\n\nSkrót do programu został umieszczony na Pulpicie\n"
                    L"oraz w grupie \"Start\\Programy\\%ls\".%ls",
                    head, product_name, note);
    else if (links.desktop)
        format_text(text, L"%ls\n\nSkrót do programu został umieszczony na Pulpicie.%ls", head, note);
    else if (links.group)
        format_text(text, L"%ls\n\nSkrót do programu został umieszczony w grupie \"Start\\Programy\\%ls\".%ls",
                    head, product_name, note);
    else
        format_text(text, L"%ls%ls", head, note);
    if (failures[0])
        dialog.warn(text);
    else
        dialog.inform(text);
}

} // namespace

void run_install(const InstallRequest& request, FlowDialog& dialog, WaitNotice& notice, FbClientModule& client)
{
    if (!request.licence_accepted) {
        dialog.warn(L"Nie potwierdzono przeczytania i akceptacji Umowy Licencyjnej ...");
        return;
    }
    const bool update = is_update(request);
    if (!confirmed(dialog, request.type, update))
        return;

    // The field becomes the program directory only once nothing can refuse
    // the run: a refused run must leave the installation that removal works
    // on alone.
    const InstallContext run{request.type, request.directory.c_str(), request.large_screen};
    if (!usable_program_directory(dialog, run.directory))
        return;
    ServerFields server;
    if (run.kind == INSTALL_CLIENT && !read_server_fields(dialog, request, server))
        return;
    if (!everything_fits(dialog, run, server))
        return;
    if (request.installed && !update && !leaving_installation_accepted(dialog, request.installed_directory.c_str()))
        return;
    ProgramFolders folders(dialog); // no link is put in their place until the last write
    if (!folders.hold_for_install(run.directory, run.kind) || !directory_ready(dialog, run.directory) ||
        !folders.hold_made_directory(run.directory, run.kind))
        return;
    dialog.take_program_directory(run.directory);

    FileList unwritten;
    if (!write_payload(dialog.owner(), run, folders, unwritten))
        return;
    const LinkResults links = create_links(dialog, run.directory);
    if (!write_app_config(run, server.name.c_str(), server.directory.c_str()))
        note_file(unwritten, app_config_file);
    write_install_record(run.directory);

    dialog.show_installed(true);
    report_outcome(dialog, links, unwritten);
    install_firebird_server(run.kind, dialog, notice, client);
}
