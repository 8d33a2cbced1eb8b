/*
 * Runs the install flow against the real disk, registry and shell folders, with the dialog and the
 * wait notice replaced by recorders. A test fills `request`, scripts the answers to the boxes,
 * calls run() and then compares the boxes shown with what lies in the directory, the record and
 * the shortcuts. run() also copies what the dialog was told back into the request, so a second run
 * in the same test sees the installation the first one made. The fixture removes installation
 * traces before and after each test, and the payload comes from the module set in module_instance.
 */
#include "install/install.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/doubles/message_box_recorder.h"
#include "common/doubles/recording_flow_dialog.h"
#include "common/doubles/recording_wait_notice.h"
#include "common/driver/setup_resources.h"
#include "common/expected/expected_installation.h"
#include "common/expected/installation_scenarios.h"
#include "common/machine/disk_view.h"
#include "common/machine/installation_traces.h"
#include "common/machine/registry_view.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"
#include "firebird/fb_client_module.h"
#include "install/install_record.h"
#include "install/shortcuts.h"
#include "support/module_instance.h"

namespace {

using namespace expected_texts;

namespace fs = std::filesystem;

// The flow as the dialog starts it: an accepted licence and a program
// directory in the scratch directory, the server kind chosen.
class Install : public testing::Test {
protected:
    void SetUp() override
    {
        // Shell links are COM objects, so COM is started on the test's thread before a run makes
        // shortcuts or a test reads them back.
        CoInitialize(nullptr);
        module_instance = setup_resources();
        scratch = fresh_scratch_directory(L"install");
        directory = as_typed(scratch + L"\\PROGRAM");
        remove_installation_traces();
        request = InstallRequest{};
        request.type = INSTALL_SERVER;
        request.licence_accepted = true;
        request.directory = directory;
    }
    void TearDown() override
    {
        remove_installation_traces();
        EXPECT_TRUE(unowned.boxes.empty()) << "every box is the dialog's";
    }
    // A run, and the dialog's state carried to the next one as the dialog
    // carries it.
    void run()
    {
        run_install(request, dialog, notice, client);
        // When the dialog has been told nothing, as after a refusal, the request keeps the state
        // it had. Once a run has installed, the next one starts as an update.
        request.installed = dialog.installed.value_or(request.installed);
        if (dialog.program_directory)
            request.installed_directory = *dialog.program_directory;
    }
    static int recorded()
    {
        wchar_t recorded_directory[registry_directory_capacity] = L"";
        return read_install_record(recorded_directory);
    }
    std::vector<std::wstring> texts() const
    {
        std::vector<std::wstring> result;
        for (const auto& box : dialog.boxes)
            result.push_back(box.text);
        return result;
    }
    void expect_nothing_installed()
    {
        // Holds only in a test where no earlier run installed and the test did not make the
        // directory itself; those that do check the single points instead.
        EXPECT_FALSE(fs::exists(directory));
        EXPECT_EQ(recorded(), 0);
        EXPECT_EQ(dialog.installed, std::nullopt);
        EXPECT_EQ(shortcut_exists(CSIDL_COMMON_DESKTOPDIRECTORY, L"", product.c_str()), 0);
    }

    MessageBoxRecorder unowned; // boxes shown past the dialog: none
    RecordingFlowDialog dialog;
    RecordingWaitNotice notice; // the Firebird question is answered No, so nothing is shown
    FbClientModule client;
    InstallRequest request;
    std::wstring scratch, directory;
};

// One kind of installation with the answers to its boxes in order. The number of answers is also
// the number of boxes expected, so a new question in the flow needs one more here.
struct KindRow {
    const char* name;
    InstallType type;
    std::vector<int> answers;
    bool configuration;
};

class InstallEachKind : public Install, public testing::WithParamInterface<KindRow> {};

TEST_P(InstallEachKind, WritesItsFilesLinksRecordAndConfiguration)
{
    const KindRow& kind = GetParam();
    request.type = kind.type;
    // Set for all three kinds, though only the client's configuration takes them: the server's is
    // built from localhost and the program directory.
    request.server_name = L"SRV";
    request.server_directory = L"D:\\Dane";
    for (int answer : kind.answers)
        dialog.script({answer});
    run();

    EXPECT_EQ(dialog.program_directory, directory);
    EXPECT_EQ(directory_tree(directory), expected_tree(kind.type));
    // The success message; for the server kind the Firebird server's
    // question follows it (answered No here).
    ASSERT_EQ(dialog.boxes.size(), kind.answers.size());
    EXPECT_EQ(dialog.boxes.front().text, install_question);
    // The success message is last except for the server kind: with three server boxes it is at 3 -
    // 2 = 1, with the client's two at 2 - 1 = 1, with the test version's three at 3 - 1 = 2.
    const size_t success = kind.type == INSTALL_SERVER ? dialog.boxes.size() - 2 : dialog.boxes.size() - 1;
    EXPECT_EQ(dialog.boxes[success].text, success_both);
    EXPECT_EQ(dialog.boxes[success].kind, BoxKind::completion);
    if (kind.type == INSTALL_SERVER) {
        EXPECT_EQ(dialog.boxes.back().text, firebird_question);
    }
    for (const auto& box : dialog.boxes) {
        if (box.kind == BoxKind::question) {
            EXPECT_EQ(box.caption, installer_caption);
        }
    }
    EXPECT_TRUE(notice.lines.empty()) << "no server step, so nothing to wait for";
    EXPECT_FALSE(notice.open);

    // The tree above compares names only; here the contents must match the payload byte for byte.
    for (const ExpectedFile& expected : expected_files(kind.type))
        EXPECT_EQ(read_whole_file(directory + L"\\" + expected.path), payload_bytes(expected.resource))
            << fs::path(expected.path).string();

    const std::wstring exe_link = directory + L"\\velkaris.exe | " + directory;
    // The common folders are those shared by all users, not those of the user running the test.
    EXPECT_EQ(link_view(special_folder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\" + product + L".lnk"), exe_link);
    const std::wstring group = special_folder(CSIDL_COMMON_PROGRAMS) + L"\\" + product;
    EXPECT_EQ(link_view(group + L"\\Zodov a Zaded.lnk"), exe_link);
    EXPECT_EQ(link_view(group + L"\\Pomoc.lnk"), directory + L"\\place.chm | " + directory);

    const auto katalog = stored_value(record_key, L"Katalog"), password = stored_value(record_key, L"Password");
    ASSERT_TRUE(katalog && password) << "the installation record";
    EXPECT_EQ(katalog->bytes.size(), (directory.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(password->bytes.size(), 2u);

    EXPECT_EQ(dialog.installed, true);
    if (kind.configuration) {
        const std::string cfg = read_whole_file(directory + L"\\velkaris.cfg");
        ASSERT_EQ(cfg.size(), 4096u);
        // The file holds zero-terminated texts at fixed offsets: the prefix at 0 and the prefix
        // with the directory at 256. For the client these are "SRV:" and "SRV:D:\Dane", for the
        // server kind "localhost:" and the same followed by the program directory.
        const std::string prefix = kind.type == INSTALL_CLIENT ? "SRV:" : "localhost:";
        EXPECT_STREQ(cfg.data(), prefix.c_str());
        EXPECT_EQ(std::string(cfg.data() + 256),
                  kind.type == INSTALL_CLIENT ? std::string("SRV:D:\\Dane") : "localhost:" + ansi(directory));
        // Without the cast a signed char would compare as -1 and not as 255.
        EXPECT_EQ(uint8_t(cfg[3540]), 0xFF) << "this test's state is not a large screen";
    }
}

// The first IDYES accepts the installation, and the test version's second one accepts its
// additional question. The server kind's last IDNO turns down the Firebird server, which is why no
// wait notice is expected.
INSTANTIATE_TEST_SUITE_P(Kinds, InstallEachKind,
                         testing::Values(KindRow{"Server", INSTALL_SERVER, {IDYES, IDOK, IDNO}, true},
                                         KindRow{"Client", INSTALL_CLIENT, {IDYES, IDOK}, true},
                                         KindRow{"Test", INSTALL_TEST, {IDYES, IDYES, IDOK}, false}),
                         [](const testing::TestParamInfo<KindRow>& info) { return std::string(info.param.name); });

TEST_F(Install, RefusalsWriteNothing)
{
    // Three refusals in the order the flow meets them: the licence stops the run before any
    // question, No to the install question stops the second, and No to the test version's own
    // question the third.
    request.licence_accepted = false;
    run();
    EXPECT_EQ(texts(), std::vector<std::wstring>{L"Nie potwierdzono przeczytania i akceptacji Umowy Licencyjnej ..."});
    EXPECT_EQ(dialog.boxes[0].kind, BoxKind::warning);
    request.licence_accepted = true;

    dialog.boxes.clear();
    request.type = INSTALL_CLIENT;
    dialog.script({IDNO});
    run();
    EXPECT_EQ(texts(), std::vector<std::wstring>{install_question});
    EXPECT_EQ(dialog.program_directory, std::nullopt) << "the directory only after it";

    dialog.boxes.clear();
    request.type = INSTALL_TEST;
    dialog.script({IDYES, IDNO});
    run();
    ASSERT_EQ(dialog.boxes.size(), 2u);
    // rfind with position 0 can match only at the start, so this checks how the text begins and
    // leaves the rest open.
    EXPECT_EQ(dialog.boxes[1].text.rfind(L"Wybrana opcja instalacji dotyczy WERSJI TESTOWEJ !!!\n\n", 0), 0u);
    EXPECT_EQ(dialog.boxes[1].kind, BoxKind::question);
    expect_nothing_installed();
}

TEST_F(Install, EmptyAndOverlongFieldsAreRefusedWithTheFocusOnThem)
{
    // velkaris.cfg has 256 bytes for the server prefix before the next text: 255 letters and the
    // ":" fill them and leave none for the terminator.
    const std::wstring server_255(255, L'S'); // no room left for its ":"
    const std::wstring server_256(256, L'S');
    // Used with a server name of 39 characters: each passes alone, but joined by ":" they make 39
    // + 1 + 255 = 295. The message then names both fields and the focus goes to the server
    // directory.
    const std::wstring directory_255(255, L'D');
    const std::wstring directory_256(256, L'D');
    const std::wstring directory_300 = L"C:\\" + std::wstring(297, L'P'); // too long for velkaris.cfg
    const std::wstring directory_600 = L"C:\\" + std::wstring(597, L'P'); // longer than install_dir holds
    const struct {
        InstallType type;
        std::wstring directory;
        std::wstring server;
        std::wstring server_directory;
        FlowField focused;
        const wchar_t* message;
    } cases[] = {
        {INSTALL_SERVER, L"", L"", L"", FlowField::program_directory, L"Nie wypełniona: nazwa Katalogu programu ..."},
        {INSTALL_CLIENT, directory, L"", L"D:\\Dane", FlowField::server_name, L"Nie wypełniona: nazwa Serwera ..."},
        {INSTALL_CLIENT, directory, L"SRV", L"", FlowField::server_directory,
         L"Nie wypełniona: nazwa Katalogu na Serwerze ..."},
        {INSTALL_CLIENT, directory, server_255, L"D:\\Dane", FlowField::server_name,
         L"Nazwa Serwera jest zbyt długa ..."},
        {INSTALL_CLIENT, directory, server_256, L"D:\\Dane", FlowField::server_name,
         L"Nazwa Serwera jest zbyt długa ..."},
        {INSTALL_CLIENT, directory, L"SRV", directory_256, FlowField::server_directory,
         L"Nazwa Katalogu na Serwerze jest zbyt długa ..."},
        {INSTALL_CLIENT, directory, L"SERWER-KADROWO-PLACOWY-W-CENTRALI-FIRMY", directory_255,
         FlowField::server_directory, L"Nazwa Serwera i Katalogu na Serwerze są zbyt długie ..."},
        {INSTALL_SERVER, directory_300, L"", L"", FlowField::program_directory,
         L"Nazwa Katalogu programu jest zbyt długa ..."},
        {INSTALL_SERVER, directory_600, L"", L"", FlowField::program_directory,
         L"Nazwa Katalogu programu jest zbyt długa ..."},
        // Letters code page 1250 lacks, or has only a look-alike of (ā), name their field.
        {INSTALL_CLIENT, directory, L"SRV", L"D:\\Kadry Жółw", FlowField::server_directory,
         L"Nazwa Katalogu na Serwerze zawiera znaki spoza strony kodowej systemu ..."},
        {INSTALL_CLIENT, directory, L"serwer-ā", L"D:\\Kadry Płace", FlowField::server_name,
         L"Nazwa Serwera zawiera znaki spoza strony kodowej systemu ..."},
        {INSTALL_SERVER, as_typed(scratch + L"\\Kadry Жółw"), L"", L"", FlowField::program_directory,
         L"Nazwa Katalogu programu zawiera znaki spoza strony kodowej systemu ..."},
        {INSTALL_SERVER, L"PROGRAM", L"", L"", FlowField::program_directory,
         L"Katalog programu \"PROGRAM\" nie jest pełną ścieżką ..."},
        {INSTALL_SERVER, L"\\\\\\PROGRAM", L"", L"", FlowField::program_directory,
         L"Katalog programu \"\\\\\\PROGRAM\" nie jest pełną ścieżką ..."},
        {INSTALL_SERVER, L"C:\\PROGRAM.", L"", L"", FlowField::program_directory,
         L"Nazwa Katalogu programu nie może kończyć się spacją ani kropką ..."},
        {INSTALL_SERVER, L"C:\\PROGRAM \\KADRY", L"", L"", FlowField::program_directory,
         L"Nazwa Katalogu programu nie może kończyć się spacją ani kropką ..."},
        {INSTALL_SERVER, L"C:\\PROGRAM\\..\\KADRY", L"", L"", FlowField::program_directory,
         L"Nazwa Katalogu programu nie może zawierać katalogu \".\" ani \"..\" ..."},
        {INSTALL_SERVER, L"C:\\PROGRAM\\.", L"", L"", FlowField::program_directory,
         L"Nazwa Katalogu programu nie może zawierać katalogu \".\" ani \"..\" ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.message)));
        dialog.boxes.clear();
        // A focus left over from the row before could otherwise pass for this row's.
        dialog.focused.reset();
        request.type = c.type;
        request.directory = c.directory;
        request.server_name = c.server;
        request.server_directory = c.server_directory;
        // Fields are checked only after the user agreed to install, so the question stands before
        // the warning in the expected list.
        dialog.script({IDYES});
        run();
        EXPECT_EQ(texts(), (std::vector<std::wstring>{install_question, c.message}));
        EXPECT_EQ(dialog.boxes.back().kind, BoxKind::warning);
        EXPECT_EQ(dialog.focused, c.focused);
        EXPECT_EQ(dialog.program_directory, std::nullopt) << "a refused run keeps the program directory";
        expect_nothing_installed();
    }
}

TEST_F(Install, AnExistingDirectoryIsUsedOnlyWhenTheUserAgrees)
{
    // The directory exists but no installation is recorded: the run asks the install question
    // first and then about the folder. No to that leaves the folder there and empty.
    ASSERT_TRUE(CreateDirectoryW(directory.c_str(), nullptr));
    dialog.script({IDYES, IDNO});
    run();
    EXPECT_EQ(texts(), (std::vector<std::wstring>{install_question, existing_directory_question}));
    EXPECT_TRUE(directory_tree(directory).empty());
    EXPECT_EQ(recorded(), 0);
    EXPECT_EQ(dialog.program_directory, std::nullopt) << "a refused run keeps the program directory";
}

// Only the directory's last name is made: one below a missing folder is
// refused with nothing made.
TEST_F(Install, ADirectoryBelowAMissingFolderIsNotMade)
{
    request.directory = as_typed(scratch + L"\\NIE MA\\PROGRAM");
    dialog.script({IDYES});
    run();
    EXPECT_EQ(texts(), (std::vector<std::wstring>{install_question,
                                                  L"Nie można utworzyć katalogu: " + request.directory + L" ..."}));
    EXPECT_EQ(dialog.boxes.back().kind, BoxKind::warning);
    EXPECT_FALSE(fs::exists(scratch + L"\\NIE MA"));
    EXPECT_EQ(recorded(), 0);
    EXPECT_EQ(shortcut_exists(CSIDL_COMMON_DESKTOPDIRECTORY, L"", product.c_str()), 0);
}

// The run goes on past files it cannot write, and its closing message is a
// warning that names them instead of a success.
TEST_F(Install, FilesThatCannotBeWrittenAreNamedInAWarning)
{
    request.type = INSTALL_CLIENT;
    request.server_name = L"SRV";
    request.server_directory = L"D:\\Dane";
    // The empty name makes the program directory itself and must come first. The two folders then
    // occupy the names of files, which cannot be opened for writing there.
    for (const wchar_t* taken : {L"", L"\\velkaris.exe", L"\\velkaris.cfg"})
        ASSERT_TRUE(CreateDirectoryW((directory + taken).c_str(), nullptr));
    dialog.script({IDYES, IDYES, IDOK});
    run();
    ASSERT_EQ(dialog.boxes.size(), 3u);
    // A payload file and the configuration written after it end up in one list, one name to a
    // line.
    EXPECT_EQ(dialog.boxes[2].text, unwritten_both(L"velkaris.exe\nvelkaris.cfg"));
    EXPECT_EQ(dialog.boxes[2].kind, BoxKind::warning);
    EXPECT_EQ(dialog.installed, true) << "the run went on";
    EXPECT_EQ(recorded(), 1);
    // The two folders count as entries of the tree, so it equals that of a full client
    // installation though two of its files were not written.
    EXPECT_EQ(directory_tree(directory), expected_tree(INSTALL_CLIENT));
}

TEST_F(Install, AnUpdateNeverTouchesTheCompanyDatabase)
{
    dialog.script({IDYES, IDOK, IDNO});
    run();
    // What follows is an update only if the first run installed, because run() carries that into
    // the request.
    ASSERT_EQ(dialog.installed, true);
    const std::string company = "moje";
    // All three databases get contents of the test's own, so after the update each shows whether
    // it was written again.
    write_whole_file(fs::path(directory) / "firma.fdb", company);
    write_whole_file(fs::path(directory) / "demo.fdb", "stale");
    write_whole_file(fs::path(directory) / "_firmy.fdb", "stale");

    dialog.boxes.clear();
    dialog.script({IDYES, IDYES, IDOK, IDNO});
    run();
    std::vector<std::wstring> shown = texts();
    ASSERT_EQ(shown.size(), 4u);
    shown.pop_back(); // the Firebird server's question
    EXPECT_EQ(shown, (std::vector<std::wstring>{update_question, existing_directory_question, success_both}));
    EXPECT_EQ(read_whole_file(directory + L"\\firma.fdb"), company);
    EXPECT_EQ(read_whole_file(directory + L"\\demo.fdb"), payload_bytes(L"DEMO"));
    EXPECT_EQ(read_whole_file(directory + L"\\_firmy.fdb"), payload_bytes(L"_FIRMY"));
}

TEST_F(Install, AResourceThatCannotBeLoadedStopsBeforeLinksConfigurationAndRecord)
{
    // The test program's own module becomes the source of the payload, so the first resource asked
    // for is not found and the message names it.
    module_instance = GetModuleHandleW(nullptr); // holds no payload
    dialog.script({IDYES});
    run();
    module_instance = setup_resources();
    EXPECT_EQ(texts(),
              (std::vector<std::wstring>{install_question, L"Nie można załadować zasobu: FBCLIENT_SMALL ..."}));
    // Unlike a file that cannot be written, a resource that cannot be loaded ends the run: the
    // directory is already made, but no link, record or installed state follows.
    EXPECT_TRUE(fs::exists(directory)) << "the directory was made before the payload";
    EXPECT_TRUE(directory_tree(directory).empty());
    EXPECT_EQ(recorded(), 0);
    EXPECT_EQ(shortcut_exists(CSIDL_COMMON_DESKTOPDIRECTORY, L"", product.c_str()), 0);
    EXPECT_EQ(dialog.installed, std::nullopt);
}

} // namespace
