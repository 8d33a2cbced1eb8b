#include "install/request_checks.h"

#include <string>

#include "install/app_config.h"
#include "install/flow_dialog.h"
#include "install/install.h"
#include "install/program_directory.h"
#include "product.h"
#include "support/format.h"
#include "support/full_path.h"

namespace {

constexpr size_t server_field_capacity = 256; // wide characters, zero included

constexpr const wchar_t* directory_empty_text = L"Nie wypełniona: nazwa Katalogu programu ...";
constexpr const wchar_t* directory_too_long_text = L"Nazwa Katalogu programu jest zbyt długa ...";

enum class DirectoryName { usable, empty, device_path, not_full_path, dot_name, trimmed_name };

// The program-directory rule. A directory the paths of later runs would not
// find again, or one Windows would create under another name, names no
// folder a run could use.
DirectoryName check_directory_name(const wchar_t* directory)
{
    if (!directory[0])
        return DirectoryName::empty;
    if (is_device_path(directory))
        return DirectoryName::device_path;
    if (!is_full_path(directory))
        return DirectoryName::not_full_path;
    if (has_dot_name(directory))
        return DirectoryName::dot_name;
    if (has_trimmed_name(directory))
        return DirectoryName::trimmed_name;
    return DirectoryName::usable;
}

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
bool read_server_fields(FlowDialog& dialog, const InstallRequest& request, CheckedInstall& checked)
{
    constexpr const wchar_t* name_too_long = L"Nazwa Serwera jest zbyt długa ...";
    if (!field_usable(dialog, FlowField::server_name, request.server_name, name_too_long,
                      L"Nie wypełniona: nazwa Serwera ...") ||
        !field_usable(dialog, FlowField::server_directory, request.server_directory,
                      L"Nazwa Katalogu na Serwerze jest zbyt długa ...",
                      L"Nie wypełniona: nazwa Katalogu na Serwerze ..."))
        return false;
    checked.server_name = request.server_name;
    checked.server_directory = request.server_directory;
    if (checked.server_name.back() == L':')
        return true;
    if (checked.server_name.size() + 1 >= server_field_capacity) {
        dialog.refuse(FlowField::server_name, name_too_long);
        return false;
    }
    checked.server_name += L':';
    return true;
}

// Refused before anything is written. A device path is no full path to an
// installation.
bool usable_program_directory(FlowDialog& dialog, const wchar_t* directory)
{
    wchar_t text[directory_message_capacity];
    switch (check_directory_name(directory)) {
    case DirectoryName::usable:
        return true;
    case DirectoryName::empty:
        dialog.refuse(FlowField::program_directory, directory_empty_text);
        break;
    case DirectoryName::device_path:
    case DirectoryName::not_full_path:
        describe_not_full_path(text, directory, L"");
        dialog.refuse(FlowField::program_directory, text);
        break;
    case DirectoryName::dot_name:
        dialog.refuse(FlowField::program_directory,
                      L"Nazwa Katalogu programu nie może zawierać katalogu \".\" ani \"..\" ...");
        break;
    case DirectoryName::trimmed_name:
        dialog.refuse(FlowField::program_directory,
                      L"Nazwa Katalogu programu nie może kończyć się spacją ani kropką ...");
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
bool everything_fits(FlowDialog& dialog, const CheckedInstall& checked)
{
    const InstallContext& run = checked.run;
    if (!program_paths_fit(run.directory)) {
        dialog.refuse(FlowField::program_directory, directory_too_long_text);
        return false;
    }
    AppConfigRecord record;
    AppConfigFit fit = AppConfigFit::fits;
    if (build_app_config(record, run, checked.server_name.c_str(), checked.server_directory.c_str(), &fit))
        return true;
    switch (fit) {
    case AppConfigFit::program_dir_inexact:
        dialog.refuse(FlowField::program_directory,
                      L"Nazwa Katalogu programu zawiera znaki spoza strony kodowej systemu ...");
        break;
    case AppConfigFit::server_name_inexact:
        dialog.refuse(FlowField::server_name, L"Nazwa Serwera zawiera znaki spoza strony kodowej systemu ...");
        break;
    case AppConfigFit::server_dir_inexact:
        dialog.refuse(FlowField::server_directory,
                      L"Nazwa Katalogu na Serwerze zawiera znaki spoza strony kodowej systemu ...");
        break;
    default: // too long: the one refusal left
        if (run.kind == INSTALL_CLIENT)
            dialog.refuse(FlowField::server_directory, L"Nazwa Serwera i Katalogu na Serwerze są zbyt długie ...");
        else
            dialog.refuse(FlowField::program_directory, directory_too_long_text);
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
    wchar_t question[directory_message_capacity];
    format_text(question,
                L"Aplikacja jest już zainstalowana w katalogu: %ls\nInstalacja w innym katalogu nie przeniesie "
                L"danych firmy.\nKontynuować ?",
                installed_directory);
    return dialog.ask(question);
}

} // namespace

bool check_install_request(const InstallRequest& request, FlowDialog& dialog, CheckedInstall& checked)
{
    if (!request.licence_accepted) {
        dialog.warn(L"Nie potwierdzono przeczytania i akceptacji Umowy Licencyjnej ...");
        return false;
    }
    const bool update = is_update(request);
    if (!confirmed(dialog, request.type, update))
        return false;
    checked.run = InstallContext{request.type, request.directory.c_str(), request.large_screen};
    if (!usable_program_directory(dialog, checked.run.directory))
        return false;
    if (checked.run.kind == INSTALL_CLIENT && !read_server_fields(dialog, request, checked))
        return false;
    if (!everything_fits(dialog, checked))
        return false;
    return !request.installed || update || leaving_installation_accepted(dialog, request.installed_directory.c_str());
}

bool removal_directory_usable(const FlowDialog& dialog, const wchar_t* directory)
{
    constexpr const wchar_t* not_done = L"\nDeinstalacja nie została wykonana.";
    wchar_t text[directory_message_capacity];
    switch (check_directory_name(directory)) {
    case DirectoryName::empty:
        format_text(text, L"%ls%ls", directory_empty_text, not_done);
        break;
    case DirectoryName::device_path:
        format_text(text, L"Katalog programu nie może zaczynać się od \"\\\\?\\\" ani \"\\\\.\\\" ...%ls", not_done);
        break;
    case DirectoryName::not_full_path:
        describe_not_full_path(text, directory, not_done);
        break;
    default: // the names Windows would create otherwise are for a new directory only
        if (program_paths_fit(directory))
            return true;
        format_text(text, L"%ls%ls", directory_too_long_text, not_done);
        break;
    }
    dialog.warn(text);
    return false;
}
