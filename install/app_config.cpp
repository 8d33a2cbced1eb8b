#include "install/app_config.h"

#include <cstring>

#include "install/program_directory.h"
#include "payload/output_file.h"
#include "support/installer_state.h"
#include "support/my_array.h"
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

// Joins the ANSI forms of a prefix and an optional directory; an empty
// result means the prefix could not be converted (both texts stay empty).
// 0 when the texts would not fit their fields.
int connection_texts(const wchar_t* prefix, const wchar_t* directory, AppConfigRecord& record)
{
    MyArray prefix_ansi, directory_ansi;
    const char* server = to_ansi(prefix_ansi, prefix);
    if (!server)
        return 1;
    const char* path = to_ansi(directory_ansi, directory);
    const size_t server_length = std::strlen(server);
    const size_t path_length = path ? std::strlen(path) : 0;
    if (server_length >= server_prefix_capacity || server_length + path_length >= database_path_capacity)
        return 0;
    put_text(record, server_prefix_offset, server);
    put_text(record, database_path_offset, server);
    if (path)
        std::memcpy(record.bytes + database_path_offset + server_length, path, path_length + 1);
    return 1;
}

} // namespace

void app_config_defaults(AppConfigRecord& record)
{
    std::memset(record.bytes, 0, sizeof record.bytes);
    const struct {
        uint16_t offset;
        int32_t value;
    } integers[] = {
        {544, 1},  {548, 1},  {588, 2},  {592, 2},  {596, 3},   {600, 3},   {604, 3},   {608, 2},
        {612, 3},  {616, 3},  {620, 5},  {632, 1},  {636, 1},   {640, 1},   {644, 1},   {648, 1},
        {652, 1},  {656, 1},  {724, 1},  {740, 1},  {744, 1},   {764, 1},   {768, 1},   {796, 1},
        {828, 1},  {1536, 1}, {2268, 1}, {2272, 1}, {2276, 1},  {2560, 1},  {3040, 1},  {3304, 1},
    };
    for (const auto& field : integers)
        put_int(record, field.offset, field.value);
    put_text(record, 836, "PLATNIK");
    put_text(record, 936, "sa");
    put_text(record, 1920, "18,00");
    put_short(record, large_screen_offset, -1);
}

int build_app_config(AppConfigRecord& record, const wchar_t* program_directory, const wchar_t* server_name,
                     const wchar_t* server_directory)
{
    app_config_defaults(record);
    if (installer_state.large_screen)
        put_short(record, large_screen_offset, 1);

    int fits = 1;
    if (installer_state.install_type == INSTALL_SERVER)
        fits = connection_texts(L"localhost:", program_directory, record);
    else if (installer_state.install_type == INSTALL_CLIENT)
        fits = connection_texts(server_name, server_directory, record);
    if (!fits)
        std::memset(record.bytes, 0, sizeof record.bytes);
    return fits;
}

int write_app_config(const wchar_t* server_name, const wchar_t* server_directory)
{
    if (installer_state.install_type != INSTALL_SERVER && installer_state.install_type != INSTALL_CLIENT)
        return 1;
    AppConfigRecord record;
    if (!build_app_config(record, installer_state.install_dir, server_name, server_directory))
        return 0;
    MyArray bytes;
    bytes.element_size = sizeof record;
    my_append(bytes, &record, 1);
    wchar_t path[derived_path_capacity];
    return program_path(path, L"velkaris.cfg") && write_array_to_file(bytes, path);
}
