// velkaris.cfg: the application's settings, one 4096-byte record with no
// header, texts in the ANSI code page. The installer writes a freshly
// defaulted record with the connection to the Firebird server, keeping the
// file it replaces as velkaris.cfg.bak.
#pragma once

#include <cstddef>
#include <cstdint>

#include "install/install_context.h"

struct AppConfigRecord {
    unsigned char bytes[4096];
};
static_assert(sizeof(AppConfigRecord) == 4096);

constexpr size_t server_prefix_offset = 0;
constexpr size_t server_prefix_capacity = 256; // 255 bytes and the zero
constexpr size_t database_path_offset = 256;
constexpr size_t database_path_capacity = 544 - 256; // must end before the first integer
constexpr size_t large_screen_offset = 3540;

// Zeroes the record and writes the application's defaults from offset 544
// on (the screen field as -1); the two connection texts stay empty.
void app_config_defaults(AppConfigRecord& record);

// What became of the connection texts, naming the dialog field to refuse.
enum class AppConfigFit {
    fits,
    not_converted,       // the server part gave no ANSI text: both texts stay empty
    too_long,            // the connection texts together exceed their fields
    program_dir_inexact, // a text the ANSI code page cannot carry exactly
    server_name_inexact,
    server_dir_inexact,
};

// Fills `record` for the run's kind and screen and its program directory,
// with the server name (already ending in ":")
// and directory read from the dialog, used for a client workstation only.
// A server part that gives no ANSI text leaves both texts empty, as the
// application's own settings dialog would start them. False, with the
// record left zero, when a connection text would not fit its field or would
// not be the text typed: the caller refuses such an installation before
// writing anything. The outcome goes to `fit` when given.
bool build_app_config(AppConfigRecord& record, const InstallContext& run, const wchar_t* server_name,
                      const wchar_t* server_directory, AppConfigFit* fit = nullptr);

// The connection an existing velkaris.cfg holds, as the dialog's texts.
struct AppConfigConnection {
    wchar_t server_prefix[server_prefix_capacity] = {};    // ends in ":"
    wchar_t server_directory[database_path_capacity] = {}; // what follows it in database_path
};

// Reads the connection of the velkaris.cfg at `path`. False when the file is
// missing, unreadable or not a record this installer writes: not 4096 bytes,
// a text not ended within its field, a prefix not ending in ":", a database
// path that does not start with it, or no directory after it. Writes nothing.
bool read_app_config_connection(const wchar_t* path, AppConfigConnection& connection);

// Writes velkaris.cfg into the run's directory for the server and client kinds (the
// test kind gets none), replacing an existing file, which is first copied
// whole to velkaris.cfg.bak (an older copy is replaced, the copy takes the
// file's own access list) unless it is a record as an installer writes it,
// whatever connection and screen it names; an existing file that cannot be
// copied is not replaced. Both files are flushed before they are moved into place. Shows nothing: a record that does
// not fit or a file that cannot be written leaves no file behind it and
// does not stop the installation. False when the file was due and could not
// be written.
bool write_app_config(const InstallContext& run, const wchar_t* server_name, const wchar_t* server_directory);
