// A velkaris.cfg as the application, an administrator or a damaged disk
// may have left it: the input is the file's bytes, laid in the program
// directory "C:\Velkaris" of the stand-in drives.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "install/app_config.h"
#include "install/installed_kind.h"
#include "shim/shim_state.h"

namespace {

constexpr const wchar_t* program_directory = L"C:\\Velkaris";

std::string prepared_file()
{
    static std::string path;
    if (path.empty()) {
        char root[] = "/tmp/velkaris-cfg-fuzz-XXXXXX";
        if (!mkdtemp(root))
            std::abort();
        shim_set_drive_root(root);
        mkdir((std::string(root) + "/C").c_str(), 0700);
        mkdir((std::string(root) + "/C/Velkaris").c_str(), 0700);
        path = shim_native_path(L"C:\\Velkaris\\velkaris.cfg");
    }
    return path;
}

void check_text(const wchar_t* text, size_t capacity)
{
    if (wmemchr(text, 0, capacity) == nullptr)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = prepared_file();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();

    AppConfigConnection connection;
    const int read = read_app_config_connection(L"C:\\Velkaris\\velkaris.cfg", connection);
    if (read && (size != sizeof(AppConfigRecord) || connection.server_prefix[0] == 0))
        std::abort();
    check_text(connection.server_prefix, server_prefix_capacity);
    check_text(connection.server_directory, database_path_capacity);

    const InstalledKind kind = read_installed_kind(program_directory);
    check_text(kind.server_name, server_prefix_capacity);
    check_text(kind.server_directory, database_path_capacity);
    // Only a record that reads names a server, and only a client's.
    if (!read && (kind.type != INSTALL_CLIENT || kind.server_name[0] || kind.server_directory[0]))
        std::abort();
    return 0;
}
