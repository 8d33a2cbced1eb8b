// The payload catalogue: every file the installer carries, as one table that
// both the installer and the host-side packer read. Free of Windows headers.
//
// Rows are in the order in which the install procedure extracts them,
// followed by the rows that only the Firebird server setup uses. Each name
// is given once and appears in both widths: narrow for the packer and the
// build, wide for the installer's resource and file calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/install_type.h"

// Who takes a row: the kinds of installation, and the two server setups.
enum PayloadTaker : unsigned {
    TAKEN_BY_TEST = 1u << INSTALL_TEST,
    TAKEN_BY_SERVER = 1u << INSTALL_SERVER,
    TAKEN_BY_CLIENT = 1u << INSTALL_CLIENT,
    TAKEN_BY_SERVER_SETUP_32 = 1u << 8, // Firebird server setup, 32-bit server
    TAKEN_BY_SERVER_SETUP_64 = 1u << 9, // Firebird server setup, 64-bit server
};

// What the installer does with a row beyond writing it out.
enum PayloadFlag : unsigned {
    PAYLOAD_KEEP_EXISTING = 1u << 0,  // never replaces a file already in the program directory
    PAYLOAD_SETUP_PROGRAM = 1u << 1,  // a Firebird server setup program, run from a folder of its own
    PAYLOAD_SERVER_LIBRARY = 1u << 2, // the function library written into the server's udf directory
};

struct PayloadItem {
    const char* resource; // upper-case RT_RCDATA name
    const wchar_t* resource_w;
    const char* file_name; // target file name
    const wchar_t* file_name_w;
    const wchar_t* subdirectory_w; // of the program directory: L"intl", L"udf" or L"" (none)
    unsigned taken_by;             // PayloadTaker bits
    uint32_t release_size;         // unpacked length of the release file, in bytes
    unsigned flags;                // PayloadFlag bits
};

// Kept as laid out (one row, one line).
// clang-format off
#define VELKARIS_PAYLOAD_ROW(resource, file, subdirectory, taken_by, size, ...) \
    { resource, L##resource, file, L##file, L##subdirectory, taken_by, size, 0u __VA_OPT__(|) __VA_ARGS__ }
// clang-format on

inline constexpr PayloadItem payload_catalogue[] = {
    VELKARIS_PAYLOAD_ROW("FIREBIRD_CONF", "firebird.conf", "", TAKEN_BY_TEST, 27661),
    // The embedded server library, installed under the client library's name.
    VELKARIS_PAYLOAD_ROW("FBCLIENT", "fbclient.dll", "", TAKEN_BY_TEST, 3846144),
    VELKARIS_PAYLOAD_ROW("IB_UTIL", "ib_util.dll", "", TAKEN_BY_TEST, 7680),
    VELKARIS_PAYLOAD_ROW("ICUDT30", "icudt30.dll", "", TAKEN_BY_TEST, 1568768),
    VELKARIS_PAYLOAD_ROW("ICUIN30", "icuin30.dll", "", TAKEN_BY_TEST, 417792),
    VELKARIS_PAYLOAD_ROW("ICUUC30", "icuuc30.dll", "", TAKEN_BY_TEST, 675840),
    VELKARIS_PAYLOAD_ROW("MSVCP80", "msvcp80.dll", "", TAKEN_BY_TEST, 548864),
    VELKARIS_PAYLOAD_ROW("MSVCR80", "msvcr80.dll", "", TAKEN_BY_TEST, 626688),
    VELKARIS_PAYLOAD_ROW("VC80_MANIFEST", "Microsoft.VC80.CRT.manifest", "", TAKEN_BY_TEST, 522),
    VELKARIS_PAYLOAD_ROW("FIREBIRD_MSG", "firebird.msg", "", TAKEN_BY_TEST, 149440),
    VELKARIS_PAYLOAD_ROW("FBINTL_DLL", "fbintl.dll", "intl", TAKEN_BY_TEST, 925696),
    VELKARIS_PAYLOAD_ROW("FBINTL_CONF", "fbintl.conf", "intl", TAKEN_BY_TEST, 6758),
    // Also the 32-bit server's function library.
    VELKARIS_PAYLOAD_ROW("KR_UDF", "kr_udf.dll", "udf", TAKEN_BY_TEST | TAKEN_BY_SERVER_SETUP_32, 57344,
                         PAYLOAD_SERVER_LIBRARY),
    VELKARIS_PAYLOAD_ROW("FBCLIENT_SMALL", "fbclient.dll", "", TAKEN_BY_SERVER | TAKEN_BY_CLIENT, 548864),
    VELKARIS_PAYLOAD_ROW("LUMORA", "lumora.dll", "", TAKEN_BY_TEST | TAKEN_BY_SERVER | TAKEN_BY_CLIENT, 1835008),
    VELKARIS_PAYLOAD_ROW("EXE_VELK", "velkaris.exe", "", TAKEN_BY_TEST | TAKEN_BY_SERVER | TAKEN_BY_CLIENT, 9394176),
    VELKARIS_PAYLOAD_ROW("HELP", "place.chm", "", TAKEN_BY_TEST | TAKEN_BY_SERVER | TAKEN_BY_CLIENT, 2659902),
    // Code page 1250 with CR LF lines; the dialog shows it too.
    VELKARIS_PAYLOAD_ROW("LICENCJA", "licencja.txt", "", TAKEN_BY_TEST | TAKEN_BY_SERVER | TAKEN_BY_CLIENT, 4316),
    VELKARIS_PAYLOAD_ROW("_FIRMY", "_firmy.fdb", "", TAKEN_BY_TEST | TAKEN_BY_SERVER, 1867776),
    VELKARIS_PAYLOAD_ROW("DEMO", "demo.fdb", "", TAKEN_BY_TEST | TAKEN_BY_SERVER, 20721664),
    // The company's database: written once, never replaced.
    VELKARIS_PAYLOAD_ROW("FIRMA", "firma.fdb", "", TAKEN_BY_TEST | TAKEN_BY_SERVER, 27729920, PAYLOAD_KEEP_EXISTING),
    VELKARIS_PAYLOAD_ROW("FIRE", "firebird.exe", "", TAKEN_BY_SERVER_SETUP_32, 6528930, PAYLOAD_SETUP_PROGRAM),
    VELKARIS_PAYLOAD_ROW("FIRE64", "firebird.exe", "", TAKEN_BY_SERVER_SETUP_64, 9964131, PAYLOAD_SETUP_PROGRAM),
    VELKARIS_PAYLOAD_ROW("KR_UDF64", "kr_udf.dll", "", TAKEN_BY_SERVER_SETUP_64, 57856, PAYLOAD_SERVER_LIBRARY),
};

#undef VELKARIS_PAYLOAD_ROW

inline constexpr size_t payload_catalogue_size = sizeof(payload_catalogue) / sizeof(payload_catalogue[0]);
static_assert(payload_catalogue_size == 24);

// 1 when the kind of installation takes the row.
constexpr int payload_taken_by(const PayloadItem& item, InstallType kind)
{
    return (item.taken_by & (1u << kind)) != 0;
}

// 1 when some kind of installation writes the row into the program directory.
constexpr int payload_installed(const PayloadItem& item)
{
    return (item.taken_by & (TAKEN_BY_TEST | TAKEN_BY_SERVER | TAKEN_BY_CLIENT)) != 0;
}

// The row's path inside the program directory: "intl\\fbintl.dll", "velkaris.exe".
constexpr size_t payload_relative_length(const PayloadItem& item)
{
    const size_t subdirectory = std::wstring_view(item.subdirectory_w).size();
    return (subdirectory ? subdirectory + 1 : 0) + std::wstring_view(item.file_name_w).size();
}

// The longest path, in characters, of a file the installer writes into the
// program directory.
constexpr size_t longest_installed_path()
{
    size_t longest = 0;
    for (const PayloadItem& item : payload_catalogue)
        if (payload_installed(item) && payload_relative_length(item) > longest)
            longest = payload_relative_length(item);
    return longest;
}

// The row named `resource`, looked up while compiling: naming no row does
// not compile.
consteval const PayloadItem& payload_row(std::string_view resource)
{
    const PayloadItem* found = nullptr;
    for (const PayloadItem& item : payload_catalogue)
        if (resource == item.resource)
            found = &item;
    return *found;
}

// The file the installer writes beside the payload: the application's
// settings, made from the dialog's fields, never carried; and the copy of
// the one it replaces, in which the settings the application stored survive.
inline constexpr const wchar_t* app_config_file = L"velkaris.cfg";
inline constexpr const wchar_t* app_config_backup_file = L"velkaris.cfg.bak";

// The row the Firebird server setup takes for one server bitness that
// carries `flag` (PAYLOAD_SETUP_PROGRAM or PAYLOAD_SERVER_LIBRARY).
constexpr const PayloadItem& server_setup_row(int use_64bit, PayloadFlag flag)
{
    const unsigned taker = use_64bit ? TAKEN_BY_SERVER_SETUP_64 : TAKEN_BY_SERVER_SETUP_32;
    const PayloadItem* found = nullptr;
    for (const PayloadItem& item : payload_catalogue)
        if ((item.taken_by & taker) && (item.flags & flag))
            found = found ? nullptr : &item; // exactly one, or none
    return *found;
}

static_assert(server_setup_row(0, PAYLOAD_SETUP_PROGRAM).taken_by == TAKEN_BY_SERVER_SETUP_32 &&
                  server_setup_row(1, PAYLOAD_SETUP_PROGRAM).taken_by == TAKEN_BY_SERVER_SETUP_64 &&
                  server_setup_row(0, PAYLOAD_SERVER_LIBRARY).release_size != 0 &&
                  server_setup_row(1, PAYLOAD_SERVER_LIBRARY).release_size != 0,
              "each server bitness has one setup program and one function library");
