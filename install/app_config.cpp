#include "install/app_config.h"

#include <cstring>
#include <cwchar>
#include <iterator>
#include <utility>

#include "payload/catalogue.h"
#include "payload/output_file.h"
#include "support/my_array.h"
#include "support/path_buffer.h"
#include "support/path_exists.h"
#include "support/scoped.h"
#include "support/text.h"

namespace {

void put_int(AppConfigRecord& record, size_t offset, int32_t value)
{
    std::memcpy(record.bytes + offset, &value, sizeof value);
}

void put_short(AppConfigRecord& record, size_t offset, int16_t value)
{
    std::memcpy(record.bytes + offset, &value, sizeof value);
}

void put_text(AppConfigRecord& record, size_t offset, const char* text)
{
    std::memcpy(record.bytes + offset, text, std::strlen(text) + 1);
}

// Joins the ANSI forms of a prefix and an optional directory; a prefix
// that gives no ANSI text leaves both texts empty. A text the code page
// cannot carry exactly names its own field.
AppConfigFit connection_texts(const wchar_t* prefix, AppConfigFit prefix_inexact, const wchar_t* directory,
                              AppConfigFit directory_inexact, AppConfigRecord& record)
{
    MyArray prefix_ansi, directory_ansi;
    bool exact = true;
    const char* server = to_ansi(prefix_ansi, prefix, &exact);
    if (!server)
        return AppConfigFit::not_converted;
    if (!exact)
        return prefix_inexact;
    const char* path = to_ansi(directory_ansi, directory, &exact);
    if (path && !exact)
        return directory_inexact;
    const size_t server_length = std::strlen(server);
    const size_t path_length = path ? std::strlen(path) : 0;
    if (server_length >= server_prefix_capacity || server_length + path_length >= database_path_capacity)
        return AppConfigFit::too_long;
    put_text(record, server_prefix_offset, server);
    put_text(record, database_path_offset, server);
    if (path)
        std::memcpy(record.bytes + database_path_offset + server_length, path, path_length + 1);
    return AppConfigFit::fits;
}

// The length of the zero-ended text at `offset` within `capacity` bytes, or
// -1 when no zero ends it there.
int text_length(const AppConfigRecord& record, size_t offset, size_t capacity)
{
    const void* zero = std::memchr(record.bytes + offset, 0, capacity);
    return zero ? int(static_cast<const unsigned char*>(zero) - (record.bytes + offset)) : -1;
}

// The ANSI bytes [from, from + length) of the record as wide text into `out`.
bool wide_text(const AppConfigRecord& record, size_t from, int length, wchar_t* out, size_t capacity)
{
    char ansi[database_path_capacity] = {};
    std::memcpy(ansi, record.bytes + from, size_t(length));
    MyArray wide;
    const wchar_t* text = to_wide(wide, ansi);
    if (!text || std::wcslen(text) >= capacity)
        return false;
    std::wcscpy(out, text);
    return true;
}

// Reads the velkaris.cfg at `path` whole; false when it is missing,
// unreadable or not one record long. Anybody may have put something at this
// name: a pipe planted there learns nothing of the installer's account.
bool read_record(const wchar_t* path, AppConfigRecord& record)
{
    ScopedFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    LARGE_INTEGER size{};
    DWORD read = 0;
    return file && GetFileSizeEx(file.get(), &size) && size.QuadPart == LONGLONG(sizeof record.bytes) &&
           ReadFile(file.get(), record.bytes, sizeof record.bytes, &read, nullptr) && read == sizeof record.bytes;
}

// Whether the file at `path` is a record as an installer writes it: the
// defaults, with the connection texts and the screen word that any run may
// have put there. Such a file holds nothing of the application's, whatever
// this run writes.
bool written_by_an_installer(const wchar_t* path)
{
    AppConfigRecord found;
    if (!read_record(path, found))
        return false;
    AppConfigRecord installers;
    app_config_defaults(installers);
    for (const auto& [offset, capacity] : {std::pair{server_prefix_offset, server_prefix_capacity},
                                           std::pair{database_path_offset, database_path_capacity}}) {
        const int length = text_length(found, offset, capacity);
        if (length < 0)
            return false;
        std::memcpy(installers.bytes + offset, found.bytes + offset, size_t(length));
    }
    int16_t screen = 0;
    std::memcpy(&screen, found.bytes + large_screen_offset, sizeof screen);
    if (screen == 1)
        put_short(installers, large_screen_offset, 1);
    return std::memcmp(found.bytes, installers.bytes, sizeof installers.bytes) == 0;
}

// The fresh record would throw away what the application stored in the old
// file, so the old file is first kept whole in velkaris.cfg.bak, in place of
// an older copy. An old file as an installer wrote it has nothing to keep
// (a run ended after writing it, or updates the application never saw,
// pointed at any server, on any screen): the older copy, with whatever
// settings it keeps, stays. False when there is an old file to keep and no
// copy of it could be made: it is then not replaced either.
bool keep_previous_settings(const wchar_t* directory, const wchar_t* path)
{
    if (!path_exists(path) || written_by_an_installer(path))
        return true;
    Path backup;
    return backup.join(directory, app_config_backup_file) && copy_to_file(path, backup.c_str(), Flush::before_move);
}

} // namespace

void app_config_defaults(AppConfigRecord& record)
{
    std::memset(record.bytes, 0, sizeof record.bytes);
    const struct {
        uint16_t offset;
        int32_t value;
    } integers[] = {
        {544, 1}, {548, 1},  {588, 2},  {592, 2},  {596, 3},  {600, 3},  {604, 3},  {608, 2},
        {612, 3}, {616, 3},  {620, 5},  {632, 1},  {636, 1},  {640, 1},  {644, 1},  {648, 1},
        {652, 1}, {656, 1},  {724, 1},  {740, 1},  {744, 1},  {764, 1},  {768, 1},  {796, 1},
        {828, 1}, {1536, 1}, {2268, 1}, {2272, 1}, {2276, 1}, {2560, 1}, {3040, 1}, {3304, 1},
    };
    for (const auto& field : integers)
        put_int(record, field.offset, field.value);
    put_text(record, 836, "PLATNIK");
    put_text(record, 936, "sa");
    put_text(record, 1920, "18,00");
    put_short(record, large_screen_offset, -1);
}

bool build_app_config(AppConfigRecord& record, const InstallContext& run, const wchar_t* server_name,
                      const wchar_t* server_directory, AppConfigFit* fit)
{
    app_config_defaults(record);
    if (run.large_screen)
        put_short(record, large_screen_offset, 1);

    AppConfigFit found = AppConfigFit::fits;
    if (run.kind == INSTALL_SERVER)
        found = connection_texts(L"localhost:", AppConfigFit::fits, run.directory, AppConfigFit::program_dir_inexact,
                                 record);
    else if (run.kind == INSTALL_CLIENT)
        found = connection_texts(server_name, AppConfigFit::server_name_inexact, server_directory,
                                 AppConfigFit::server_dir_inexact, record);
    if (fit)
        *fit = found;
    if (found == AppConfigFit::fits || found == AppConfigFit::not_converted)
        return true;
    std::memset(record.bytes, 0, sizeof record.bytes);
    return false;
}

bool read_app_config_connection(const wchar_t* path, AppConfigConnection& connection)
{
    AppConfigRecord record;
    if (!read_record(path, record))
        return false;
    const int prefix = text_length(record, server_prefix_offset, server_prefix_capacity);
    const int path_length = text_length(record, database_path_offset, database_path_capacity);
    if (prefix <= 0 || record.bytes[server_prefix_offset + size_t(prefix) - 1] != ':' || path_length <= prefix ||
        std::memcmp(record.bytes + server_prefix_offset, record.bytes + database_path_offset, size_t(prefix)) != 0)
        return false;
    return wide_text(record, server_prefix_offset, prefix, connection.server_prefix,
                     std::size(connection.server_prefix)) &&
           wide_text(record, database_path_offset + size_t(prefix), path_length - prefix, connection.server_directory,
                     std::size(connection.server_directory));
}

bool write_app_config(const InstallContext& run, const wchar_t* server_name, const wchar_t* server_directory)
{
    if (run.kind != INSTALL_SERVER && run.kind != INSTALL_CLIENT)
        return true;
    AppConfigRecord record;
    if (!build_app_config(record, run, server_name, server_directory))
        return false;
    Path path;
    if (!path.join(run.directory, app_config_file) || !keep_previous_settings(run.directory, path.c_str()))
        return false;
    MyArray bytes;
    bytes.element_size = sizeof record;
    my_append(bytes, &record, 1);
    // Both settings files reach the disk before their moves: an update
    // writes velkaris.cfg again, but copies it over the backup first, so a
    // copy a power cut had emptied would take the user's settings with it.
    return write_array_to_file(bytes, path.c_str(), Flush::before_move);
}
