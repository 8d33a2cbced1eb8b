#include "install/firebird_server.h"

#include <windows.h>

#include <cwchar>

#include "firebird/fb_client_api.h"
#include "firebird/fb_service_users.h"
#include "firebird/server_user.h"
#include "payload/extract.h"
#include "payload/output_file.h"
#include "payload/packed_resource.h"
#include "shell/installer_dialog.h"
#include "shell/installer_state.h"
#include "shell/message_box.h"
#include "shell/wait_cursor.h"
#include "shell/wait_window.h"
#include "support/format.h"
#include "support/full_path.h"
#include "support/registry_text.h"
#include "support/scoped.h"

namespace {

constexpr const wchar_t* instances_key = L"Software\\Firebird Project\\Firebird Server\\Instances";

void warn(HWND owner, const wchar_t* text) { message_box_w(owner, text, main_caption, MB_ICONWARNING); }
void inform(HWND owner, const wchar_t* text) { message_box_w(owner, text, main_caption, MB_ICONINFORMATION); }
bool ask(HWND owner, const wchar_t* text)
{
    return message_box_w(owner, text, main_caption, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

bool file_exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// The instance's file at `relative`, or 0 when there is no instance or the
// path would not fit.
int instance_path(int show_messages, const wchar_t* relative, wchar_t (&path)[instance_dir_capacity + 64])
{
    wchar_t instance[instance_dir_capacity];
    return read_firebird_instance(show_messages, instance) && format_text(path, L"%ls\\%ls", instance, relative);
}

// Starts a program by its full path, with no arguments and the installer's
// own environment, directory and start-up information. The command line is
// the quoted path alone, so that a path with blanks reaches the program as
// its name rather than as arguments.
ScopedHandle start_program(const wchar_t* path)
{
    wchar_t command_line[MAX_PATH + instance_dir_capacity + 64];
    if (!format_text(command_line, L"\"%ls\"", path))
        return ScopedHandle();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path, command_line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return ScopedHandle();
    CloseHandle(process.hThread);
    return ScopedHandle(process.hProcess);
}

// A directory of our own for the setup program, so that nobody can put
// another program in its place between writing and starting it.
int make_run_directory(wchar_t (&directory)[MAX_PATH])
{
    wchar_t temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH)
        return 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!format_text(directory, L"%lsvelkaris-firebird-%lu-%lu-%d", temp, GetCurrentProcessId(),
                         GetTickCount(), attempt))
            return 0;
        if (CreateDirectoryW(directory, nullptr))
            return 1;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return 0;
    }
    return 0;
}

// Loads and unpacks the server-side function library; 0 after its message.
int load_function_library(HWND owner, const wchar_t* resource, MyArray& library)
{
    WaitCursor wait;
    MyArray packed;
    wchar_t text[256];
    if (!load_raw_resource(packed, resource)) {
        wait.restore();
        format_text(text, L"Nie można załadować zasobu: %ls ...", resource);
        warn(owner, text);
        return 0;
    }
    const int unpacked = unpack_resource(library, packed);
    wait.restore();
    if (!unpacked) {
        format_text(text, L"Błąd podczas dekompresji zasobu: %ls ...", resource);
        warn(owner, text);
        return 0;
    }
    return 1;
}

// 0 when the library was due and could not be written; an instance given
// as a relative path is not written at all, as it would land wherever the
// installer happens to stand.
int write_function_library(const wchar_t* instance, MyArray& library)
{
    if (!instance[0])
        return 1;
    WaitCursor wait;
    wchar_t path[instance_dir_capacity + 64];
    return is_full_path(instance) && format_text(path, L"%ls\\udf\\kr_udf.dll", instance) &&
           write_array_to_file(library, path);
}

// Makes sure that ADMINISTRATOR exists; 0 after the step's message.
int ensure_administrator(HWND owner)
{
    WaitWindow wait;
    wait_window_open(wait, owner);
    wait_window_set_line(wait, L"Próba połączenia z serwerem Firebird ...");

    MyArray users;
    int found = fb_find_users(users, 0);
    if (!found) {
        if (!start_firebird_guard()) {
            wait_window_close(wait);
            warn(owner, L"Nie można uruchomić serwera Firebird ...");
            return 0;
        }
        wait_window_set_line(wait, L"Uruchamianie serwera Firebird ...");
        Sleep(5000);
        found = fb_find_users(users, 1);
    }
    wait_window_close(wait);
    if (!found) {
        warn(owner, L"Nie można odczytać użytkownika serwera: ADMINISTRATOR ...");
        return 0;
    }
    if (my_count(users) != 0)
        return 1;

    ServerUser administrator{};
    wcscpy(administrator.user_name, L"ADMINISTRATOR");
    if (!fb_add_user(administrator)) {
        warn(owner, L"Nie można dodać użytkownika serwera: ADMINISTRATOR ...");
        return 0;
    }
    return 1;
}

} // namespace

int read_firebird_instance(int show_messages, wchar_t* instance_dir)
{
    ScopedKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, instances_key, 0, KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS &&
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, instances_key, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, key.out()) !=
            ERROR_SUCCESS) {
        if (show_messages)
            message_box_w(nullptr, L"Nie można otworzyć klucza w rejestrze ...", main_caption, unowned_warning_style);
        return 0;
    }
    static_assert(instance_dir_capacity == registry_text_capacity);
    wchar_t value[registry_text_capacity];
    if (!read_registry_text(key.get(), L"DefaultInstance", value)) {
        if (show_messages)
            message_box_w(nullptr, L"Nie można odczytać klucza w rejestrze ...", main_caption, unowned_warning_style);
        return 0;
    }
    const size_t length = wcslen(value);
    if (length > 0 && (value[length - 1] == L'\\' || value[length - 1] == L'/'))
        value[length - 1] = 0;
    wcscpy(instance_dir, value);
    return 1;
}

int firebird_server_installed()
{
    wchar_t path[instance_dir_capacity + 64];
    if (instance_path(0, L"bin\\fbserver.exe", path) && file_exists(path))
        return 1;
    return instance_path(0, L"bin\\fb_inet_server.exe", path) && file_exists(path);
}

int start_firebird_guard()
{
    // As for the client library: a relative instance would start whatever
    // program stands under that name below the current directory.
    wchar_t instance[instance_dir_capacity];
    wchar_t path[instance_dir_capacity + 64];
    if (!read_firebird_instance(1, instance) || !is_full_path(instance) ||
        !format_text(path, L"%ls\\bin\\fbguard.exe", instance) || !file_exists(path))
        return 0;
    return start_program(path) ? 1 : 0;
}

int is_wow64()
{
    if constexpr (sizeof(void*) == 8)
        return 1;
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    HMODULE kernel = GetModuleHandleW(L"kernel32");
    auto query = kernel ? reinterpret_cast<IsWow64ProcessFunction>(
                              reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")))
                        : nullptr;
    BOOL wow64 = FALSE;
    if (!query || !query(GetCurrentProcess(), &wow64))
        return 0;
    return wow64 ? 1 : 0;
}

int run_firebird_setup(InstallerDialog& dialog, int use_64bit)
{
    wchar_t directory[MAX_PATH], program[MAX_PATH];
    if (!make_run_directory(directory) || !format_text(program, L"%ls\\firebird.exe", directory)) {
        warn(dialog.window, L"Nie można uruchomić \"firebird.exe\" !!!");
        return 0;
    }
    // The extraction shows the wait cursor and puts the user's back.
    if (!extract_payload(dialog.window, use_64bit ? L"FIRE64" : L"FIRE", program, nullptr, 1)) {
        RemoveDirectoryW(directory);
        return 0;
    }
    ScopedHandle setup = start_program(program);
    if (!setup) {
        warn(dialog.window, L"Nie można uruchomić \"firebird.exe\" !!!");
        return 0;
    }
    if (WaitForSingleObject(setup.get(), INFINITE) == WAIT_FAILED)
        return 0;
    setup.reset();
    Sleep(3000);
    DeleteFileW(program);
    RemoveDirectoryW(directory);
    return 1;
}

void install_firebird_server(InstallerDialog& dialog)
{
    if (installer_state.install_type != INSTALL_SERVER)
        return;
    HWND owner = dialog.window;
    if (firebird_server_installed()) {
        inform(owner, L"UWAGA:\n\nSerwer Firebird SQL jest już zainstalowany na tym komputerze ...\n\n"
                      L"Aby zainstalować go ponownie należy odinstalować istniejącą wersję.\n"
                      L"Tymczasem nasz program kadrowo-płacowy będzie używał istniejącej wersji serwera Firebird.");
        return;
    }
    if (!ask(owner, L"UWAGA:\n\nTeraz nastąpi instalacja darmowego serwera Firebird SQL (wersja 2.5.8) na tym "
                    L"komputerze.\n\nUWAGA:\n\n1. Przed instalacją serwera Firebird należy odinstalować ewentualną\n"
                    L"już istniejącą starszą wersję serwera Firebird.\n\n2. W trakcie instalacji serwera Firebird "
                    L"wskazane jest zatwierdzanie\nwszystkiego krok po kroku, tak jak proponuje program "
                    L"instalacyjny.\n\nDokonać instalacji serwera Firebird ?"))
        return;
    const int use_64bit = is_wow64() && ask(owner, L"Czy zainstalować serwer Firebird w wersji 64-bitowej ?");
    if (!run_firebird_setup(dialog, use_64bit))
        return;

    MyArray library;
    if (!load_function_library(owner, use_64bit ? L"KR_UDF64" : L"KR_UDF", library))
        return;
    wchar_t instance[instance_dir_capacity];
    if (!read_firebird_instance(1, instance)) {
        warn(owner, L"Nie można odczytać nazwy katalogu serwera z rejestru ...");
        return;
    }
    const int library_written = write_function_library(instance, library);
    my_free(library);

    if (!installer_state.fb_client)
        installer_state.fb_client = fb_load_client(instance);
    if (!installer_state.fb_client) {
        warn(owner, L"Nie można uruchomić klienta serwera Firebird ...");
        return;
    }
    if (!ensure_administrator(owner))
        return; // the library stays loaded for another installation in this run

    FreeLibrary(installer_state.fb_client);
    installer_state.fb_client = nullptr;
    if (library_written) {
        inform(owner, L"Instalacja serwera Firebird zakończona ...");
        return;
    }
    wchar_t text[instance_dir_capacity + 128];
    if (!format_text(text, L"Instalacja serwera Firebird zakończona z błędami ...\n\nNie można zapisać pliku:\n"
                           L"%ls\\udf\\kr_udf.dll",
                     instance))
        format_text(text, L"Instalacja serwera Firebird zakończona z błędami ...\n\nNie można zapisać pliku: kr_udf.dll");
    warn(owner, text);
}
