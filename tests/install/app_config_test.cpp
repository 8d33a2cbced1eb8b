/*
 * Pins the byte layout of the configuration record from both sides: records are built in memory or
 * written to scratch directories, then compared with an independently produced expected image. The
 * connection texts fill the first 544 bytes and are checked directly, while expect_defaults covers
 * what follows them. The fixture supplies the run that decides which texts go in, and tests adjust
 * it before building. The file tests put an old velkaris.cfg in place first, since what lies there
 * decides whether velkaris.cfg.bak changes.
 */
#include "install/app_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/expected/expected_installation.h"
#include "common/machine/disk_view.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"

namespace {

// Reads up to the first zero byte, so the text at the offset must be terminated inside the record.
// Bytes after that zero go unseen here, which is why expect_zero_after_text exists.
std::string text_at(const AppConfigRecord& record, size_t offset)
{
    return reinterpret_cast<const char*>(record.bytes + offset);
}

// Checks every byte outside the two connection texts and the screen field.
void expect_defaults(const AppConfigRecord& record)
{
    // Empty texts and a small screen serve for every kind of run, because the bytes that depend on
    // them are skipped below.
    const std::string expected = expected_configuration("", "", false);
    // 544 is where the texts end: 256 bytes of server prefix, then 288 of database path.
    for (size_t offset = 544; offset < sizeof record.bytes; ++offset) {
        // The screen word changes with run.large_screen, so tests that care about it check it
        // themselves.
        if (offset == 3540 || offset == 3541)
            continue;
        // The cast matters where char is signed: a stored 0xFF would otherwise compare as -1
        // against 255. A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(record.bytes[offset], uint8_t(expected[offset])) << "offset " << offset;
    }
}

// Starts at the terminator itself: for "localhost:" in a field of 256, bytes 10 to 255 must be
// zero. Leftovers from an earlier build would show up here.
void expect_zero_after_text(const AppConfigRecord& record, size_t offset, size_t capacity)
{
    const size_t length = std::strlen(reinterpret_cast<const char*>(record.bytes + offset));
    for (size_t i = length; i < capacity; ++i)
        ASSERT_EQ(record.bytes[offset + i], 0) << "offset " << offset + i;
}

// GoogleTest constructs a new fixture for each test, so a change to run or record never carries
// over into another test.
class AppConfig : public testing::Test {
protected:
    // The run with its program directory at `directory`.
    InstallContext at(const wchar_t* directory) const
    {
        // Works on a copy, so run keeps its own directory while its current kind and screen
        // setting are taken over.
        InstallContext placed = run;
        placed.directory = directory;
        return placed;
    }
    InstallContext run{INSTALL_SERVER, L"C:\\RORURID", false};
    AppConfigRecord record;
};

TEST_F(AppConfig, DefaultsLeaveTheConnectionTextsEmpty)
{
    // The 0xAB fill exposes any byte that app_config_defaults fails to write; a zeroed record
    // could hide it.
    std::memset(record.bytes, 0xAB, sizeof record.bytes);
    app_config_defaults(record);
    expect_defaults(record);
    EXPECT_EQ(record.bytes[large_screen_offset], 0xFF);
    EXPECT_EQ(record.bytes[large_screen_offset + 1], 0xFF);
    // The whole text area has to be zero, not only the first byte of each text.
    for (size_t offset = 0; offset < 544; ++offset)
        ASSERT_EQ(record.bytes[offset], 0) << offset;
}

TEST_F(AppConfig, ServerKindConnectsToLocalhost)
{
    // The server kind ignores the dialog's texts: the prefix is fixed and the database path is
    // that prefix followed by the program directory.
    ASSERT_EQ(build_app_config(record, at(L"C:\\RORURID"), L"", L""), 1);
    EXPECT_EQ(text_at(record, 0), "localhost:");
    EXPECT_EQ(text_at(record, 256), "localhost:C:\\RORURID");
    expect_zero_after_text(record, 0, 256);
    expect_zero_after_text(record, 256, 288);
    expect_defaults(record);
    // The screen word is two bytes, low byte first: FF FF without a large screen, 01 00 with one.
    EXPECT_EQ(record.bytes[3540], 0xFF);
    EXPECT_EQ(record.bytes[3541], 0xFF);

    run.large_screen = true;
    ASSERT_EQ(build_app_config(record, at(L"C:\\RORURID"), L"", L""), 1);
    EXPECT_EQ(record.bytes[3540], 0x01);
    EXPECT_EQ(record.bytes[3541], 0x00);
}

TEST_F(AppConfig, ClientKindUsesTheServerFromTheDialog)
{
    run.kind = INSTALL_CLIENT;
    // For a client, the path after the prefix comes from the dialog, and C:\RORURID appears
    // nowhere in the texts.
    ASSERT_EQ(build_app_config(record, at(L"C:\\RORURID"), L"srv:", L"D:\\Dane"), 1);
    EXPECT_EQ(text_at(record, 0), "srv:");
    EXPECT_EQ(text_at(record, 256), "srv:D:\\Dane");
    expect_defaults(record);
}

TEST_F(AppConfig, PolishLettersAreStoredAsCodePageBytes)
{
    ASSERT_EQ(build_app_config(record, at(L"C:\\PŁACE"), nullptr, nullptr), 1);
    // Ł is the single byte A3 in code page 1250. The literal is split because A, C and E are hex
    // digits and would be read as part of the escape.
    EXPECT_EQ(text_at(record, 256), "localhost:C:\\P\xA3"
                                    "ACE");
}

TEST_F(AppConfig, TextsThatWouldNotFitAreRefusedNotCut)
{
    run.kind = INSTALL_CLIENT;
    // 254 letters and the colon make 255 bytes, which with the zero fill the 256-byte prefix field
    // exactly.
    const std::wstring name_255 = std::wstring(254, L's') + L":";
    const std::wstring name_256 = L"s" + name_255;
    EXPECT_EQ(build_app_config(record, at(L"C:\\RORURID"), name_255.c_str(), L""), 1) << "the longest prefix";
    EXPECT_EQ(build_app_config(record, at(L"C:\\RORURID"), name_256.c_str(), L""), 0);
    // 255 + 33 = 288 characters, and the zero makes 289, one more than the 288-byte path field
    // holds.
    EXPECT_EQ(build_app_config(record, at(L"C:\\RORURID"), name_255.c_str(), std::wstring(33, L'd').c_str()), 0)
        << "the prefix fits, the database path would reach the first integer";

    const std::wstring name_10 = L"serwer123:";
    const std::wstring dir_277(277, L'd'); // 10 + 277 = 287 bytes and the zero: exactly up to 544
    ASSERT_EQ(build_app_config(record, at(L"C:\\RORURID"), name_10.c_str(), dir_277.c_str()), 1);
    EXPECT_EQ(text_at(record, 256).size(), 287u);
    expect_defaults(record);

    const std::wstring dir_278(278, L'd');
    EXPECT_EQ(build_app_config(record, at(L"C:\\RORURID"), name_10.c_str(), dir_278.c_str()), 0);
    // The preceding successful build left texts and defaults in the record, so zeros here show
    // that a refusal clears it.
    for (unsigned char byte : record.bytes)
        ASSERT_EQ(byte, 0) << "a refused record is left zero";

    run.kind = INSTALL_SERVER;
    // The same limit holds for the server kind: "localhost:" is 10 bytes, and 10 + 278 leaves no
    // room for the zero. The temporary string lives until the whole expression ends, past the
    // call.
    EXPECT_EQ(build_app_config(record, at(std::wstring(278, L'D').c_str()), nullptr, nullptr), 0);
}

TEST_F(AppConfig, TextsTheCodePageCannotCarryNameTheirField)
{
    // A text is judged only if the kind stores it. The Cyrillic program directory is refused for a
    // server but accepted for a client, whose record never carries it.
    const struct {
        InstallType kind;
        const wchar_t* program;
        const wchar_t* name;
        const wchar_t* directory;
        AppConfigFit fit;
        bool built;
    } rows[] = {
        {INSTALL_SERVER, L"C:\\Kadry Жółw", nullptr, nullptr, AppConfigFit::program_dir_inexact, false},
        {INSTALL_CLIENT, L"C:\\Kadry Жółw", L"serwer-łódź:", L"D:\\Płace", AppConfigFit::fits, true},
        {INSTALL_CLIENT, L"C:\\RORURID", L"serwer-ā:", L"D:\\Płace", AppConfigFit::server_name_inexact, false},
        {INSTALL_CLIENT, L"C:\\RORURID", L"srv:", L"D:\\Жółw", AppConfigFit::server_dir_inexact, false},
        {INSTALL_TEST, L"C:\\Kadry Жółw", nullptr, nullptr, AppConfigFit::fits, true},
    };
    for (const auto& row : rows) {
        run.kind = row.kind;
        // Starts at a value no row expects, so a call that leaves fit unset fails the test.
        AppConfigFit fit = AppConfigFit::too_long;
        EXPECT_EQ(build_app_config(record, at(row.program), row.name, row.directory, &fit), row.built);
        EXPECT_EQ(fit, row.fit) << int(row.kind);
    }
}

// A server name that gives no ANSI text is no text that fits: the record
// is still built and written, with both connection texts empty and the
// directory left out, as the file of a workstation not yet pointed at a
// server.
TEST_F(AppConfig, AServerNameWithNoAnsiFormLeavesBothTextsEmpty)
{
    run.kind = INSTALL_CLIENT;
    // Starts as fits, so not_converted can only come from the call, which still reports success.
    AppConfigFit fit = AppConfigFit::fits;
    ASSERT_TRUE(build_app_config(record, at(L"C:\\RORURID"), nullptr, L"D:\\Dane", &fit));
    EXPECT_EQ(fit, AppConfigFit::not_converted);
    for (size_t offset = 0; offset < 544; ++offset)
        ASSERT_EQ(record.bytes[offset], 0) << offset;
    expect_defaults(record);

    const std::wstring scratch = fresh_scratch_directory(L"app-config-unconverted");
    run.directory = scratch.c_str();
    EXPECT_TRUE(write_app_config(run, nullptr, L"D:\\Dane"));
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary records.
    EXPECT_TRUE(read_whole_file(scratch + L"\\velkaris.cfg") == expected_configuration("", "", false));
    // The error_code overload keeps a failed cleanup from throwing and failing the test.
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

// What the dialog shows for an update is read back from the file as written.
TEST_F(AppConfig, TheConnectionIsReadBackAsTyped)
{
    const std::wstring scratch = fresh_scratch_directory(L"app-config");
    const std::wstring path = scratch + L"\\velkaris.cfg";
    const auto write = [&](const AppConfigRecord& written) {
        // The length is given explicitly because the record is full of zero bytes that would end a
        // plain C string.
        write_whole_file(path, std::string(reinterpret_cast<const char*>(written.bytes), sizeof written.bytes));
    };
    run.kind = INSTALL_CLIENT;
    ASSERT_EQ(build_app_config(record, at(L"C:\\RORURID"), L"serwer-łódź:", L"D:\\Kadry i Płace"), 1);
    write(record);
    AppConfigConnection connection;
    ASSERT_EQ(read_app_config_connection(path.c_str(), connection), 1);
    // The prefix comes back with its colon, and the directory is the database path with the prefix
    // taken off: 12 bytes here, so it starts at offset 268.
    EXPECT_STREQ(connection.server_prefix, L"serwer-łódź:");
    EXPECT_STREQ(connection.server_directory, L"D:\\Kadry i Płace");

    AppConfigRecord broken = record;
    broken.bytes[256] = 'X'; // the database path no longer starts with the prefix
    write(broken);
    EXPECT_EQ(read_app_config_connection(path.c_str(), connection), 0);
    // Starts again from the good record, so the previous damage does not mask this case.
    broken = record;
    std::memset(broken.bytes + 256, 'd', 288); // no zero before the first integer
    write(broken);
    EXPECT_EQ(read_app_config_connection(path.c_str(), connection), 0);
    write_whole_file(path, "serwer-kadry:");
    EXPECT_EQ(read_app_config_connection(path.c_str(), connection), 0);
    // A missing file gives the same 0 as a damaged one.
    EXPECT_EQ(read_app_config_connection((scratch + L"\\brak.cfg").c_str(), connection), 0);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

// The velkaris.cfg being replaced is first kept whole in velkaris.cfg.bak,
// in place of an older copy, unless an installer wrote it as it stands; one
// that cannot be kept is not replaced.
TEST_F(AppConfig, TheFileBeingReplacedIsKeptFirst)
{
    const std::wstring scratch = fresh_scratch_directory(L"app-config-kept");
    run.directory = scratch.c_str();
    const std::wstring config = scratch + L"\\velkaris.cfg", backup = config + L".bak";
    ASSERT_EQ(build_app_config(record, at(scratch.c_str()), L"", L""), 1);
    // The expected file contents: write_app_config is given the same kind, directory and screen
    // below, so it must produce these bytes.
    const std::string fresh(reinterpret_cast<const char*>(record.bytes), sizeof record.bytes);

    write_whole_file(backup, "starsza kopia");
    EXPECT_EQ(write_app_config(run, L"", L""), 1);
    EXPECT_EQ(read_whole_file(config), fresh);
    EXPECT_EQ(read_whole_file(backup), "starsza kopia") << "nothing to keep: the older copy stays";

    write_whole_file(config, "ustawienia aplikacji");
    EXPECT_EQ(write_app_config(run, L"", L""), 1);
    EXPECT_EQ(read_whole_file(config), fresh);
    EXPECT_EQ(read_whole_file(backup), "ustawienia aplikacji");

    // velkaris.cfg as a run that was ended, or an update the application
    // never saw, left it: nothing of the application's to keep.
    EXPECT_EQ(write_app_config(run, L"", L""), 1);
    EXPECT_EQ(read_whole_file(config), fresh);
    EXPECT_EQ(read_whole_file(backup), "ustawienia aplikacji") << "the copy of the settings stays";

    write_whole_file(config, "ustawienia aplikacji");
    std::filesystem::remove(backup);
    // A directory under the backup's name makes keeping the old file impossible. The earlier
    // backup has to be removed first, as a directory cannot be created over a file.
    std::filesystem::create_directory(backup);
    EXPECT_EQ(write_app_config(run, L"", L""), 0);
    EXPECT_EQ(read_whole_file(config), "ustawienia aplikacji") << "not replaced without its copy";
    EXPECT_EQ(directory_tree(scratch), (std::set<std::wstring>{L"velkaris.cfg", L"velkaris.cfg.bak"}))
        << "no temporary file left";
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

// An old velkaris.cfg is kept in velkaris.cfg.bak only when it holds
// something no installer writes; one an installer wrote and nobody changed,
// for whatever server and screen, leaves the older copy where it is.
struct OldConfigurationRow {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores, and
    // must be unique among the rows.
    const char* name;
    std::string old_file;
    // True when velkaris.cfg.bak must end up holding old_file, false when the older copy must
    // survive.
    bool kept;
};

// Takes the record by value, so the shared base stays intact for other rows. It overwrites in
// place without growing, so offset plus the length of bytes must stay within the record.
std::string with_bytes(std::string record, size_t offset, const std::string& bytes)
{
    std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
    return record;
}

std::vector<OldConfigurationRow> old_configuration_rows()
{
    const std::string client_small = expected_configuration("serwer-kadry:", "serwer-kadry:D:\\DANE", false);
    const std::string client_large = expected_configuration("inny:",
                                                            "inny:E:\\P\xB3"
                                                            "ace",
                                                            true);
    const std::string server_elsewhere = expected_configuration("localhost:", "localhost:D:\\KADRY", true);
    // Kept rows mostly differ from an installer's record in one place. Offset 200 lies past the
    // 13-byte prefix and its zero, and 543 is the last byte of the path field. Explicit lengths
    // keep the embedded zeros, which a plain literal would lose.
    return {
        {"ClientOfAnotherServerOnASmallScreen", client_small, false},
        {"ClientOnALargeScreen", client_large, false},
        {"ServerKindInAnotherDirectory", server_elsewhere, false},
        {"NoConnectionTexts", expected_configuration("", "", false), false},
        {"AnotherPayer", with_bytes(client_small, 836, std::string("KOWALSKI\0", 9)), true},
        {"AnotherRate", with_bytes(client_small, 1920, std::string("23,00\0", 6)), true},
        {"AnotherChoice", with_bytes(client_small, 596, std::string("\x07\0\0\0", 4)), true},
        {"BytesAfterTheServerPrefix", with_bytes(client_small, 200, "x"), true},
        {"BytesAfterTheDatabasePath", with_bytes(client_small, 543, "x"), true},
        {"APrefixNotEndedInItsField", with_bytes(client_small, 0, std::string(256, 's')), true},
        {"AScreenWordNoInstallerWrites", with_bytes(client_small, 3540, std::string(2, '\0')), true},
        {"ShorterThanARecord", client_small.substr(0, 4095), true},
        {"LongerThanARecord", client_small + '\0', true},
    };
}

class OldConfiguration : public testing::TestWithParam<OldConfigurationRow> {};

TEST_P(OldConfiguration, IsKeptOnlyWhenItHoldsWhatNoInstallerWrites)
{
    const OldConfigurationRow& row = GetParam();
    const std::wstring scratch = fresh_scratch_directory(L"app-config-old");
    const std::wstring config = scratch + L"\\velkaris.cfg", backup = config + L".bak";
    write_whole_file(config, row.old_file);
    write_whole_file(backup, "starsza kopia");
    // The new run is a small-screen server in every row, so the result depends only on the old
    // file.
    const InstallContext run{INSTALL_SERVER, scratch.c_str(), false};
    EXPECT_EQ(write_app_config(run, L"", L""), 1);
    EXPECT_TRUE(read_whole_file(config) == expected_configuration("localhost:", "localhost:" + ansi(scratch), false));
    if (row.kept)
        EXPECT_TRUE(read_whole_file(backup) == row.old_file) << "the old file, whole";
    else
        EXPECT_EQ(read_whole_file(backup), "starsza kopia") << "nothing to keep: the older copy stays";
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

// The generator names each case after its row instead of its index, so a failure says which old
// file caused it.
INSTANTIATE_TEST_SUITE_P(Files, OldConfiguration, testing::ValuesIn(old_configuration_rows()),
                         [](const testing::TestParamInfo<OldConfigurationRow>& info) { return info.param.name; });

} // namespace
