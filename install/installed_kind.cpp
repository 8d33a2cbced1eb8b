#include "install/installed_kind.h"

#include <windows.h>

#include <cwchar>
#include <iterator>

#include "payload/row_path.h"
#include "payload/catalogue.h"
#include "support/full_path.h"
#include "support/path_buffer.h"
#include "support/path_exists.h"

namespace {

constexpr unsigned every_kind = TAKEN_BY_TEST | TAKEN_BY_SERVER | TAKEN_BY_CLIENT;

// A file in the program directory that only the test kind writes: its row
// is the test kind's alone and no other kind's row has its path.
constexpr bool test_kind_only(const PayloadItem& item)
{
    if ((item.taken_by & every_kind) != TAKEN_BY_TEST)
        return false;
    for (const PayloadItem& other : payload_catalogue)
        if ((other.taken_by & every_kind & ~TAKEN_BY_TEST) &&
            std::wstring_view(other.file_name_w) == item.file_name_w &&
            std::wstring_view(other.subdirectory_w) == item.subdirectory_w)
            return false;
    return true;
}

// How many of the test kind's own files are there, and how many there are.
struct TestFiles {
    int present = 0;
    int due = 0;
};

TestFiles count_test_files(const wchar_t* directory)
{
    TestFiles files;
    for (const PayloadItem& item : payload_catalogue) {
        if (!test_kind_only(item))
            continue;
        ++files.due;
        const RowPath file(directory, item);
        if (file.fits() && path_exists(file.path()))
            ++files.present;
    }
    return files;
}

// The name as the user typed it: the installer added the ":" only when the
// name lacked one, so one comes off unless another would remain.
void name_as_typed(wchar_t* name)
{
    const size_t length = wcslen(name);
    if (length >= 2 && name[length - 1] == L':' && name[length - 2] != L':')
        name[length - 1] = 0;
}

// Whether `prefix`, a server part ending in ":", names this computer: the
// loopback names or one of its own, compared as Windows compares computer
// names (ordinally, ignoring the case of letters). A name with anything
// added (a port, say) is not taken for this computer.
bool names_this_computer(const wchar_t* prefix)
{
    const int length = int(wcslen(prefix)) - 1; // without the ":"
    const auto is = [&](const wchar_t* name) {
        return CompareStringOrdinal(prefix, length, name, -1, TRUE) == CSTR_EQUAL;
    };
    if (length <= 0)
        return false;
    if (is(L"localhost") || is(L"127.0.0.1"))
        return true;
    for (const COMPUTER_NAME_FORMAT format :
         {ComputerNameNetBIOS, ComputerNameDnsHostname, ComputerNameDnsFullyQualified}) {
        wchar_t own[256];
        DWORD own_length = DWORD(std::size(own));
        if (GetComputerNameExW(format, own, &own_length) && is(own))
            return true;
    }
    return false;
}

} // namespace

InstalledKind read_installed_kind(const wchar_t* directory)
{
    InstalledKind kind;
    const TestFiles test_files = count_test_files(directory);
    Path config_path;
    if (!config_path.join(directory, app_config_file))
        return kind;
    if (!path_exists(config_path.c_str())) {
        if (test_files.due != 0 && test_files.present == test_files.due)
            kind.type = INSTALL_TEST;
        return kind;
    }
    AppConfigConnection connection;
    if (test_files.present || !read_app_config_connection(config_path.c_str(), connection))
        return kind;
    // The server kind's own program directory on this computer, as it writes
    // it or as an administrator names this computer in it. A directory that
    // is not a full path would be resolved against the folder the installer
    // was started from, which says nothing about where the databases are.
    if (names_this_computer(connection.server_prefix) && is_full_path(connection.server_directory) &&
        is_full_path(directory) && same_directory(connection.server_directory, directory)) {
        kind.type = INSTALL_SERVER;
        return kind;
    }
    wcscpy(kind.server_name, connection.server_prefix);
    name_as_typed(kind.server_name);
    wcscpy(kind.server_directory, connection.server_directory);
    return kind;
}
