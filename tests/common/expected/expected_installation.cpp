/*
 * Holds the payload file lists of the three installation kinds and builds two things from constant
 * tables: the set of paths on disk and the bytes of velkaris.cfg. expected_tree starts from
 * expected_files and adds folders and configuration names. expected_configuration stands apart
 * from both: it lays the defaults over a zeroed record, then the caller's two texts and the screen
 * field, so a field that no step writes stays zero.
 */
#include "common/expected/expected_installation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// velkaris.cfg: the server prefix, the database path and the screen field.
constexpr size_t server_prefix_at = 0;
// The server prefix has the 256 bytes before this offset, and the path has 288 bytes before the
// first default integer at 544. expected_configuration checks neither length, so callers must keep
// within them.
constexpr size_t database_path_at = 256;
constexpr size_t screen_at = 3540;

// The application's defaults: 32-bit integers and texts, by offset.
struct DefaultInteger {
    size_t offset;
    int32_t value;
};
// Each value fills four bytes from its offset: {620, 5} puts 05 00 00 00 at 620 to 623. Integer
// fields that are zero by default need no row.
constexpr DefaultInteger default_integers[] = {
    {544, 1}, {548, 1},  {588, 2},  {592, 2},  {596, 3},  {600, 3},  {604, 3},  {608, 2},
    {612, 3}, {616, 3},  {620, 5},  {632, 1},  {636, 1},  {640, 1},  {644, 1},  {648, 1},
    {652, 1}, {656, 1},  {724, 1},  {740, 1},  {744, 1},  {764, 1},  {768, 1},  {796, 1},
    {828, 1}, {1536, 1}, {2268, 1}, {2272, 1}, {2276, 1}, {2560, 1}, {3040, 1}, {3304, 1},
};
struct DefaultText {
    size_t offset;
    const char* text;
};
// Copied without a terminator, since the zeroed record supplies it: "PLATNIK" fills 836 to 842 and
// the zero at 843 ends it.
constexpr DefaultText default_texts[] = {{836, "PLATNIK"}, {936, "sa"}, {1920, "18,00"}};

} // namespace

const std::vector<ExpectedFile>& expected_files(InstallType kind)
{
    // The server kind: the application with the client library, and the databases.
    static const std::vector<ExpectedFile> server_files = {
        {L"fbclient.dll", L"FBCLIENT_SMALL"},
        {L"lumora.dll", L"LUMORA"},
        {L"velkaris.exe", L"EXE_VELK"},
        {L"place.chm", L"HELP"},
        {L"licencja.txt", L"LICENCJA"},
        {L"_firmy.fdb", L"_FIRMY"},
        {L"demo.fdb", L"DEMO"},
        {L"firma.fdb", L"FIRMA"},
    };

    // A client workstation: the application with the client library only.
    static const std::vector<ExpectedFile> client_files = {
        {L"fbclient.dll", L"FBCLIENT_SMALL"}, {L"lumora.dll", L"LUMORA"},
        {L"velkaris.exe", L"EXE_VELK"},       {L"place.chm", L"HELP"},
        {L"licencja.txt", L"LICENCJA"},
    };

    // The test version carries the embedded server under the client library's
    // name, with its engine files.
    static const std::vector<ExpectedFile> test_files = {
        {L"firebird.conf", L"FIREBIRD_CONF"},
        {L"fbclient.dll", L"FBCLIENT"},
        {L"ib_util.dll", L"IB_UTIL"},
        {L"icudt30.dll", L"ICUDT30"},
        {L"icuin30.dll", L"ICUIN30"},
        {L"icuuc30.dll", L"ICUUC30"},
        {L"msvcp80.dll", L"MSVCP80"},
        {L"msvcr80.dll", L"MSVCR80"},
        {L"Microsoft.VC80.CRT.manifest", L"VC80_MANIFEST"},
        {L"firebird.msg", L"FIREBIRD_MSG"},
        {L"intl\\fbintl.dll", L"FBINTL_DLL"},
        {L"intl\\fbintl.conf", L"FBINTL_CONF"},
        {L"udf\\kr_udf.dll", L"KR_UDF"},
        {L"lumora.dll", L"LUMORA"},
        {L"velkaris.exe", L"EXE_VELK"},
        {L"place.chm", L"HELP"},
        {L"licencja.txt", L"LICENCJA"},
        {L"_firmy.fdb", L"_FIRMY"},
        {L"demo.fdb", L"DEMO"},
        {L"firma.fdb", L"FIRMA"},
    };

    // The lists are static, so the returned reference stays valid after the call. A kind that is
    // neither test nor server gets the client list.
    return kind == INSTALL_TEST ? test_files : kind == INSTALL_SERVER ? server_files : client_files;
}

std::set<std::wstring> expected_tree(InstallType kind, bool settings_kept)
{
    std::set<std::wstring> tree;
    for (const ExpectedFile& file : expected_files(kind)) {
        tree.insert(file.path);
        // Only the first separator counts, so one folder level is covered: "intl\fbintl.dll" adds
        // "intl", and the set absorbs the same "intl" from "intl\fbintl.conf". A deeper path would
        // need its inner folders added as well.
        const size_t separator = file.path.find(L'\\');
        if (separator != std::wstring::npos)
            tree.insert(file.path.substr(0, separator));
    }
    // The test kind has no velkaris.cfg in its tree, so settings_kept makes no difference to it.
    if (kind == INSTALL_TEST)
        return tree;
    tree.insert(L"velkaris.cfg");
    if (settings_kept)
        tree.insert(L"velkaris.cfg.bak");
    return tree;
}

std::string expected_configuration(const std::string& server_prefix, const std::string& database_path,
                                   bool large_screen)
{
    std::string record(4096, '\0');
    for (const DefaultInteger& field : default_integers)
        std::memcpy(record.data() + field.offset, &field.value, sizeof field.value); // little-endian, as on disk
    for (const DefaultText& field : default_texts)
        std::copy_n(field.text, std::strlen(field.text), record.begin() + field.offset);
    // std::copy takes just the characters of each text, and the zeros already in the record end
    // it. An empty text leaves its field all zero.
    std::copy(server_prefix.begin(), server_prefix.end(), record.begin() + server_prefix_at);
    std::copy(database_path.begin(), database_path.end(), record.begin() + database_path_at);
    // The field is two bytes wide: a large screen gives 01 00 and any other FF FF, at 3540 and
    // 3541.
    const int16_t screen = large_screen ? 1 : -1;
    std::memcpy(record.data() + screen_at, &screen, sizeof screen);
    return record;
}
