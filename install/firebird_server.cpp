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
#include "support/path_join.h"
#include "support/private_directory.h"
#include "support/scoped.h"
#include "support/start_program.h"
#include "support/wait_cursor.h"

namespace {

// The setup program runs from a private directory of this name under the
// temporary folder; earlier runs cut short may have left theirs there.
constexpr const wchar_t* setup_directory_prefix = L"velkaris-firebird";
// The setup program's image stays mapped for a moment after it has ended,
// and its file cannot be deleted meanwhile: tried again at this pace for
// at most this long.
constexpr DWORD setup_release_wait_ms = 3000;
constexpr DWORD setup_release_retry_ms = 100;
// A guard just started needs this long before its server answers.
constexpr DWORD server_start_wait_ms = 5000;

// 0 when the library was due and could not be written; an instance given
// as a relative path is not written at all, as it would land wherever the
// installer happens to stand.
int write_function_library(const wchar_t* instance, const PayloadItem& row, MyArray& library)
{
    if (!instance[0])
        return 1;
    WaitCursor wait;
    wchar_t path[instance_dir_capacity + 64];
    return is_full_path(instance) && format_text(path, L"%ls\\udf\\%ls", instance, row.file_name_w) &&
           write_array_to_file(library, path);
}

// Creates ADMINISTRATOR, found missing; 0 after the step's message.
int add_administrator(const FlowDialog& dialog)
{
    ServerUser administrator{};
    wcscpy(administrator.user_name, L"ADMINISTRATOR");
    if (!fb_add_user(administrator)) {
        dialog.warn(L"Nie można dodać użytkownika serwera: ADMINISTRATOR ...");
        return 0;
    }
    return 1;
}

// Makes sure that ADMINISTRATOR exists; 0 after the step's message.
int ensure_administrator(FlowDialog& dialog, WaitNotice& notice)
{
    HWND owner = dialog.owner();
    notice.show(owner, L"Próba połączenia z serwerem Firebird ...");

    MyArray users;
    int found = fb_find_users(users, 0);
    if (!found) {
        if (!start_firebird_guard()) {
            notice.close();
            dialog.warn(L"Nie można uruchomić serwera Firebird ...");
            return 0;
        }
        notice.show(owner, L"Uruchamianie serwera Firebird ...");
        dialog.wait(nullptr, server_start_wait_ms);
        found = fb_find_users(users, 1);
    }
    notice.close();
    if (!found) {
        dialog.warn(L"Nie można odczytać użytkownika serwera: ADMINISTRATOR ...");
        return 0;
    }
    return my_count(users) != 0 || add_administrator(dialog);
}

// A server already installed may be one that an earlier run of ours put
// there and could not finish (its client library would not load, or its
// server did not answer yet), and only ADMINISTRATOR lets the application
// log in. So it is looked up quietly with our SYSDBA password: a server that
// cannot be reached, or that refuses that password (not ours, then), is
// left alone without a word; ours gets a missing ADMINISTRATOR and the
// step's own messages. An existing user is never changed.
// Once ADMINISTRATOR is there the library is not needed again in this run
// and is released; after any failure it stays loaded for another
// installation.
void finish_installed_server(const FlowDialog& dialog, WaitNotice& notice, FbClientModule& client)
{
    wchar_t instance[instance_dir_capacity];
    if (!read_firebird_instance(0, instance))
        return;
    if (!client.load(instance, 0))
        return;
    notice.show(dialog.owner(), L"Próba połączenia z serwerem Firebird ...");
    MyArray users;
    const int found = fb_find_users(users, 0);
    notice.close();
    if (!found)
        return;
    if (my_count(users) != 0) {
        client.release();
        return;
    }
    if (!add_administrator(dialog))
        return;
    client.release();
    dialog.inform(L"Instalacja serwera Firebird zakończona ...");
}

} // namespace

int run_firebird_setup(FlowDialog& dialog, int use_64bit)
{
    const PayloadItem& row = server_setup_row(use_64bit, PAYLOAD_SETUP_PROGRAM);
    remove_left_private_directories(setup_directory_prefix);
    // Removed with whatever is in it on every way out of here.
    PrivateDirectory directory;
    wchar_t program[MAX_PATH];
    if (!directory.create(setup_directory_prefix) || !join_path(program, directory.path(), row.file_name_w)) {
        dialog.warn(L"Nie można uruchomić \"firebird.exe\" !!!");
        return 0;
    }
    // The extraction shows the wait cursor and puts the user's back.
    const int extracted =
        extract_payload(dialog.owner(), row.resource_w, PayloadTarget{directory.path(), nullptr, row.file_name_w}, 0);
    if (!extracted)
        return 0;
    // Only a program written whole, and held from now on, is started.
    if (extracted != extract_written || !directory.hold_file(program)) {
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
    const ULONGLONG ended = GetTickCount64();
    while (!directory.delete_file() && GetTickCount64() - ended < setup_release_wait_ms)
        dialog.wait(nullptr, setup_release_retry_ms);
    return 1;
}

void install_firebird_server(InstallType kind, FlowDialog& dialog, WaitNotice& notice, FbClientModule& client)
{
    if (kind != INSTALL_SERVER)
        return;
    if (firebird_server_installed()) {
        dialog.inform(L"UWAGA:\n\nSerwer Firebird SQL jest już zainstalowany na tym komputerze ...\n\n"
                                L"Aby zainstalować go ponownie należy odinstalować istniejącą wersję.\n"
                                L"Tymczasem nasz program kadrowo-płacowy będzie używał istniejącej wersji serwera Firebird.");
        finish_installed_server(dialog, notice, client);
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
    if (!load_payload(dialog.owner(), library_row.resource_w, library))
        return;
    wchar_t instance[instance_dir_capacity];
    if (!read_firebird_instance(1, instance)) {
        dialog.warn(L"Nie można odczytać nazwy katalogu serwera z rejestru ...");
        return;
    }
    const int library_written = write_function_library(instance, library_row, library);
    my_free(library);

    if (!client.load(instance, 1)) {
        dialog.warn(L"Nie można uruchomić klienta serwera Firebird ...");
        return;
    }
    if (!ensure_administrator(dialog, notice))
        return;
    client.release();
    if (library_written) {
        dialog.inform(L"Instalacja serwera Firebird zakończona ...");
        return;
    }
    wchar_t text[instance_dir_capacity + 128];
    if (!format_text(text, L"Instalacja serwera Firebird zakończona z błędami ...\n\nNie można zapisać pliku:\n"
                           L"%ls\\udf\\%ls",
                     instance, library_row.file_name_w))
        format_text(text, L"Instalacja serwera Firebird zakończona z błędami ...\n\nNie można zapisać pliku: %ls",
                    library_row.file_name_w);
    dialog.warn(text);
}
