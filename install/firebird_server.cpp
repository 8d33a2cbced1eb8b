#include "install/firebird_server.h"

#include <windows.h>

#include <cwchar>

#include "firebird/fb_client_api.h"
#include "firebird/fb_client_module.h"
#include "firebird/fb_service_users.h"
#include "firebird/server_user.h"
#include "install/firebird_instance.h"
#include "install/flow_dialog.h"
#include "install/wait_notice.h"
#include "payload/catalogue.h"
#include "payload/extract.h"
#include "payload/load_payload.h"
#include "payload/output_file.h"
#include "support/format.h"
#include "support/full_path.h"
#include "support/path_exists.h"
#include "support/path_join.h"
#include "support/pe_machine.h"
#include "support/private_directory.h"
#include "support/scoped.h"
#include "support/start_program.h"
#include "support/wait_cursor.h"

namespace {

// The setup program runs from a private directory of this name under the
// temporary folder; earlier runs cut short may have left theirs there.
constexpr const wchar_t* setup_directory_prefix = L"velkaris-firebird";
// The setup program's image stays mapped for a moment after it has ended,
// and its file cannot be deleted meanwhile: deleted after this long, then
// tried again at this pace a few times more.
constexpr DWORD setup_release_wait_ms = 3000;
constexpr DWORD setup_release_retry_ms = 100;
constexpr int setup_release_retries = 20;
// A guard just started needs this long before its server answers.
constexpr DWORD server_start_wait_ms = 5000;

// False when the library was due and could not be written; an instance given
// as a relative path is not written at all, as it would land wherever the
// installer happens to stand.
bool write_function_library(const wchar_t* instance, const PayloadItem& row, MyArray& library)
{
    if (!instance[0])
        return true;
    WaitCursor wait;
    wchar_t path[instance_path_capacity];
    return is_full_path(instance) && format_text(path, L"%ls\\udf\\%ls", instance, row.file_name_w) &&
           write_array_to_file(library, path);
}

// Creates ADMINISTRATOR, found missing; false after the step's message.
bool add_administrator(const FlowDialog& dialog)
{
    ServerUser administrator{};
    wcscpy(administrator.user_name, L"ADMINISTRATOR");
    if (!fb_add_user(administrator)) {
        dialog.warn(L"Nie można dodać użytkownika serwera: ADMINISTRATOR ...");
        return false;
    }
    return true;
}

// Makes sure that ADMINISTRATOR exists on the server at `instance`; false
// after the step's message.
bool ensure_administrator(FlowDialog& dialog, WaitNotice& notice, const wchar_t* instance)
{
    HWND owner = dialog.owner();
    notice.show(owner, L"Próba połączenia z serwerem Firebird ...");

    MyArray users;
    bool found = fb_find_users(users, fb_errors_hidden);
    if (!found) {
        if (!start_firebird_guard(instance)) {
            notice.close();
            dialog.warn(L"Nie można uruchomić serwera Firebird ...");
            return false;
        }
        notice.show(owner, L"Uruchamianie serwera Firebird ...");
        dialog.wait(nullptr, server_start_wait_ms);
        found = fb_find_users(users, fb_errors_shown);
    }
    notice.close();
    if (!found) {
        dialog.warn(L"Nie można odczytać użytkownika serwera: ADMINISTRATOR ...");
        return false;
    }
    return my_count(users) != 0 || add_administrator(dialog);
}

// "Instalacja serwera Firebird zakończona z błędami ...", naming the
// library that could not be written into the instance's udf folder.
void warn_library_not_written(const FlowDialog& dialog, const wchar_t* instance, const PayloadItem& row)
{
    wchar_t text[instance_dir_capacity + 128];
    if (!format_text(text,
                     L"Instalacja serwera Firebird zakończona z błędami ...\n\nNie można zapisać pliku:\n"
                     L"%ls\\udf\\%ls",
                     instance, row.file_name_w))
        format_text(text, L"Instalacja serwera Firebird zakończona z błędami ...\n\nNie można zapisać pliku: %ls",
                    row.file_name_w);
    dialog.warn(text);
}

// Whether the server's program is a 64-bit one, read from its PE header:
// the registry view it was found in says nothing about it (a 32-bit kit's
// stale record may stand beside a 64-bit server). False when it is neither
// a 32-bit nor a 64-bit x86 program.
bool server_bitness(const InstalledServer& server, int& use_64bit)
{
    WORD machine = 0;
    if (!read_pe_machine(server.program, machine) ||
        (machine != IMAGE_FILE_MACHINE_AMD64 && machine != IMAGE_FILE_MACHINE_I386))
        return false;
    use_64bit = machine == IMAGE_FILE_MACHINE_AMD64;
    return true;
}

enum class ExistingAdministrator { present, created, not_made_sure };

// ADMINISTRATOR on a server already installed, which is not ours to start
// or to change: looked up quietly with the build's SYSDBA password and
// created when missing. When it cannot be looked up (no client library
// that loads, no answer, that password refused) the dialog tells the user
// to create it himself; a failed creation has said so already. An existing
// user is never changed. Once ADMINISTRATOR is there the library is not
// needed again in this run and is released; after any failure it stays
// loaded for another installation.
ExistingAdministrator settle_existing_administrator(const FlowDialog& dialog, WaitNotice& notice,
                                                    FbClientModule& client, const wchar_t* instance)
{
    constexpr const wchar_t* not_made_sure =
        L"UWAGA:\n\nNie można sprawdzić ani utworzyć użytkownika serwera: ADMINISTRATOR na istniejącym serwerze "
        L"Firebird ...\n\nUżytkownika ADMINISTRATOR należy utworzyć samodzielnie na tym serwerze,\nz hasłem "
        L"podanym w uwadze okna instalatora (Domyślne hasło dla ADMINISTRATOR).";
    if (!client.load(instance, fb_errors_hidden)) {
        dialog.warn(not_made_sure);
        return ExistingAdministrator::not_made_sure;
    }
    notice.show(dialog.owner(), L"Próba połączenia z serwerem Firebird ...");
    MyArray users;
    const bool found = fb_find_users(users, fb_errors_hidden);
    notice.close();
    if (!found) {
        dialog.warn(not_made_sure);
        return ExistingAdministrator::not_made_sure;
    }
    const bool present = my_count(users) != 0;
    if (!present && !add_administrator(dialog))
        return ExistingAdministrator::not_made_sure;
    client.release();
    return present ? ExistingAdministrator::present : ExistingAdministrator::created;
}

// A server already installed gets what the application needs of it, as a
// new one does: the function library of its own bitness in its udf folder
// (one there already is an earlier version's, replaced; a server without a
// udf folder keeps none, and nothing is written), and ADMINISTRATOR. No
// other file of it is touched, and it is never started.
void finish_installed_server(const FlowDialog& dialog, WaitNotice& notice, FbClientModule& client,
                             const InstalledServer& server)
{
    int use_64bit = 0;
    const bool known = server_bitness(server, use_64bit);
    const PayloadItem& row = server_setup_row(use_64bit, PAYLOAD_SERVER_LIBRARY);
    wchar_t udf[instance_path_capacity];
    bool library_written = true;
    if (join_path(udf, server.instance, L"udf") && path_exists(udf)) {
        MyArray library;
        if (known && !load_payload(dialog, row.resource_w, library))
            return;
        library_written = known && write_function_library(server.instance, row, library);
        my_free(library);
    }
    const ExistingAdministrator administrator = settle_existing_administrator(dialog, notice, client, server.instance);
    if (!library_written)
        warn_library_not_written(dialog, server.instance, row);
    else if (administrator == ExistingAdministrator::created)
        dialog.inform(L"Instalacja serwera Firebird zakończona ...");
}

} // namespace

int run_firebird_setup(FlowDialog& dialog, int use_64bit)
{
    const PayloadItem& row = server_setup_row(use_64bit, PAYLOAD_SETUP_PROGRAM);
    // Removed with whatever is in it on every way out of here.
    PrivateDirectory directory;
    wchar_t program[MAX_PATH];
    if (!directory.create(setup_directory_prefix) || !join_path(program, directory.path(), row.file_name_w)) {
        dialog.warn(L"Nie można uruchomić \"firebird.exe\" !!!");
        return 0;
    }
    // The extraction shows the wait cursor and puts the user's back.
    const Extracted extracted =
        extract_payload(dialog, row.resource_w, PayloadTarget{directory.path(), nullptr, row.file_name_w}, 0);
    if (extracted == Extracted::stopped)
        return 0;
    // Only a program written whole, and held from now on, is started.
    if (extracted != Extracted::written || !directory.hold_file(program)) {
        dialog.warn(L"Nie można uruchomić \"firebird.exe\" !!!");
        return 0;
    }
    ScopedHandle setup = start_program(program);
    if (!setup) {
        dialog.warn(L"Nie można uruchomić \"firebird.exe\" !!!");
        return 0;
    }
    // The user works through the setup's own wizard meanwhile: minutes.
    if (dialog.wait(setup.get(), INFINITE) == WAIT_FAILED)
        return 0;
    setup.reset();
    dialog.wait(nullptr, setup_release_wait_ms);
    for (int retry = 0; !directory.delete_file() && retry < setup_release_retries; ++retry)
        dialog.wait(nullptr, setup_release_retry_ms);
    return 1;
}

void install_firebird_server(InstallType kind, FlowDialog& dialog, WaitNotice& notice, FbClientModule& client)
{
    if (kind != INSTALL_SERVER)
        return;
    // A run ended after its setup program had run leaves that program's
    // folder; the next run, which finds the server installed, clears it too.
    remove_left_private_directories(setup_directory_prefix);
    InstalledServer existing;
    if (firebird_server_installed(existing)) {
        dialog.inform(L"UWAGA:\n\nSerwer Firebird SQL jest już zainstalowany na tym komputerze ...\n\n"
                      L"Aby zainstalować go ponownie należy odinstalować istniejącą wersję.\n"
                      L"Tymczasem nasz program kadrowo-płacowy będzie używał istniejącej wersji serwera Firebird.");
        finish_installed_server(dialog, notice, client, existing);
        return;
    }
    if (!dialog.ask(L"UWAGA:\n\nTeraz nastąpi instalacja darmowego serwera Firebird SQL (wersja 2.5.8) na tym "
                    L"komputerze.\n\nUWAGA:\n\n1. Przed instalacją serwera Firebird należy odinstalować ewentualną\n"
                    L"już istniejącą starszą wersję serwera Firebird.\n\n2. W trakcie instalacji serwera Firebird "
                    L"wskazane jest zatwierdzanie\nwszystkiego krok po kroku, tak jak proponuje program "
                    L"instalacyjny.\n\nDokonać instalacji serwera Firebird ?"))
        return;
    const int use_64bit = is_wow64() && dialog.ask(L"Czy zainstalować serwer Firebird w wersji 64-bitowej ?");
    if (!run_firebird_setup(dialog, use_64bit))
        return;

    const PayloadItem& library_row = server_setup_row(use_64bit, PAYLOAD_SERVER_LIBRARY);
    MyArray library;
    if (!load_payload(dialog, library_row.resource_w, library))
        return;
    wchar_t instance[instance_dir_capacity];
    const InstanceView view = use_64bit ? InstanceView::sixty_four_bit_first : InstanceView::thirty_two_bit_first;
    if (!read_firebird_instance(instance_messages_shown, view, instance)) {
        dialog.warn(L"Nie można odczytać nazwy katalogu serwera z rejestru ...");
        return;
    }
    const bool library_written = write_function_library(instance, library_row, library);
    my_free(library);

    if (!client.load(instance, fb_errors_shown)) {
        dialog.warn(L"Nie można uruchomić klienta serwera Firebird ...");
        return;
    }
    if (!ensure_administrator(dialog, notice, instance))
        return;
    client.release();
    if (library_written) {
        dialog.inform(L"Instalacja serwera Firebird zakończona ...");
        return;
    }
    warn_library_not_written(dialog, instance, library_row);
}
