#include "install/install.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/disk_view.h"
#include "common/expected_installation.h"
#include "common/installation_scenarios.h"
#include "common/installation_traces.h"
#include "common/message_box_recorder.h"
#include "common/scratch_directory.h"
#include "common/setup_resources.h"
#include "install/install_record.h"
#include "install/shortcuts.h"
#include "resources/dialog_ids.h"
#include "shell/installer_dialog.h"
#include "shell/wait_window.h"
#include "support/installer_state.h"
#include "support/scoped.h"

namespace {

using namespace expected_texts;

namespace fs = std::filesystem;



INT_PTR CALLBACK plain_dialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The installer's own dialog template, filled as the dialog fills it, with a
// procedure that leaves the buttons to the test.
class Install : public testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        module_instance = setup_resources();
        scratch = fresh_scratch_directory(L"install");
        directory = as_typed(scratch + L"\\PROGRAM");
        recorder.boxes.clear();
        remove_installation_traces();
        installer_state = InstallerState{};
        dialog.window = CreateDialogParamW(setup_resources(), L"INSTALL_DLG", nullptr, plain_dialog, 0);
        ASSERT_NE(dialog.window, nullptr);
        for (const wchar_t* row : {L"1.", L"2.", L"3."})
            SendDlgItemMessageW(dialog.window, IDC_INSTALL_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        choose(0);
        CheckDlgButton(dialog.window, IDC_LICENCE_ACCEPTED, BST_CHECKED);
        SetDlgItemTextW(dialog.window, IDC_INSTALL_DIR, directory.c_str());
    }
    void TearDown() override
    {
        DestroyWindow(dialog.window);
        remove_installation_traces();
        installer_state = InstallerState{};
    }
    void choose(int row) { SendDlgItemMessageW(dialog.window, IDC_INSTALL_TYPE, CB_SETCURSEL, row, 0); }
    std::vector<std::wstring> texts() const
    {
        std::vector<std::wstring> result;
        for (const auto& box : recorder.boxes)
            result.push_back(box.text);
        return result;
    }
    std::wstring install_button() const
    {
        wchar_t caption[32] = {};
        GetDlgItemTextW(dialog.window, IDC_INSTALL_BUTTON, caption, 32);
        return caption;
    }
    void expect_nothing_installed()
    {
        EXPECT_FALSE(fs::exists(directory));
        EXPECT_EQ(read_install_record(), 0);
        EXPECT_EQ(installer_state.installed, 0);
        EXPECT_EQ(shortcut_exists(CSIDL_COMMON_DESKTOPDIRECTORY, L"", product.c_str()), 0);
    }

    MessageBoxRecorder recorder;
    InstallerDialog dialog;
    WaitWindowNotice notice; // never shown: the Firebird question is answered No
    std::wstring scratch, directory;
};

TEST_F(Install, EachKindWritesItsFilesLinksRecordAndConfiguration)
{
    const struct {
        int row;
        InstallType type;
        std::vector<int> answers;
        std::set<std::wstring> files;
        bool configuration;
    } kinds[] = {
        {0, INSTALL_SERVER, {IDYES, IDOK, IDNO}, expected_tree(INSTALL_SERVER), true},
        {1, INSTALL_CLIENT, {IDYES, IDOK}, expected_tree(INSTALL_CLIENT), true},
        {2, INSTALL_TEST, {IDYES, IDYES, IDOK}, expected_tree(INSTALL_TEST), false},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.row);
        TearDown();
        SetUp();
        choose(kind.row);
        SetDlgItemTextW(dialog.window, IDC_SERVER_NAME, L"SRV");
        SetDlgItemTextW(dialog.window, IDC_SERVER_DIR, L"D:\\Dane");
        for (int answer : kind.answers)
            recorder.script({answer});
        run_install(dialog, notice);

        EXPECT_EQ(installer_state.install_type, kind.type);
        EXPECT_EQ(directory_tree(directory), kind.files);
        // The success message; for the server kind the Firebird server's
        // question follows it (answered No here).
        ASSERT_EQ(recorder.boxes.size(), kind.answers.size());
        EXPECT_EQ(recorder.boxes.front().text, install_question);
        const size_t success = kind.type == INSTALL_SERVER ? recorder.boxes.size() - 2 : recorder.boxes.size() - 1;
        EXPECT_EQ(recorder.boxes[success].text, success_both);
        EXPECT_EQ(recorder.boxes[success].style, UINT(MB_ICONINFORMATION));
        if (kind.type == INSTALL_SERVER) {
            EXPECT_EQ(recorder.boxes.back().text, firebird_question);
        }
        for (const auto& box : recorder.boxes) {
            EXPECT_EQ(box.owner, dialog.window);
            EXPECT_EQ(box.caption, installer_caption);
        }

        for (const ExpectedFile& expected : expected_files(kind.type))
            EXPECT_EQ(file_bytes(directory + L"\\" + expected.path), payload_bytes(expected.resource))
                << fs::path(expected.path).string();

        const std::wstring exe_link = directory + L"\\velkaris.exe | " + directory;
        EXPECT_EQ(link_view(special_folder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\" + product + L".lnk"), exe_link);
        const std::wstring group = special_folder(CSIDL_COMMON_PROGRAMS) + L"\\" + product;
        EXPECT_EQ(link_view(group + L"\\Zodov a Zaded.lnk"), exe_link);
        EXPECT_EQ(link_view(group + L"\\Pomoc.lnk"), directory + L"\\place.chm | " + directory);

        ScopedKey key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\TARVO", 0, KEY_QUERY_VALUE, key.out()), ERROR_SUCCESS);
        DWORD bytes = 0;
        RegQueryValueExW(key.get(), L"Katalog", nullptr, nullptr, nullptr, &bytes);
        EXPECT_EQ(bytes, (directory.size() + 1) * sizeof(wchar_t));
        RegQueryValueExW(key.get(), L"Password", nullptr, nullptr, nullptr, &bytes);
        EXPECT_EQ(bytes, 2u);

        EXPECT_EQ(installer_state.installed, 1);
        EXPECT_EQ(install_button(), L"Aktualizacja");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.window, IDC_UNINSTALL_BUTTON)));
        if (kind.configuration) {
            const std::vector<char> cfg = file_bytes(directory + L"\\velkaris.cfg");
            ASSERT_EQ(cfg.size(), 4096u);
            const std::string prefix = kind.type == INSTALL_CLIENT ? "SRV:" : "localhost:";
            EXPECT_STREQ(cfg.data(), prefix.c_str());
            EXPECT_EQ(std::string(cfg.data() + 256),
                      kind.type == INSTALL_CLIENT ? std::string("SRV:D:\\Dane") : "localhost:" + fs::path(directory).string());
            EXPECT_EQ(uint8_t(cfg[3540]), 0xFF) << "this test's state is not a large screen";
        }
    }
}

TEST_F(Install, RefusalsWriteNothing)
{
    CheckDlgButton(dialog.window, IDC_LICENCE_ACCEPTED, BST_UNCHECKED);
    run_install(dialog, notice);
    EXPECT_EQ(texts(), std::vector<std::wstring>{L"Nie potwierdzono przeczytania i akceptacji Umowy Licencyjnej ..."});
    EXPECT_EQ(recorder.boxes[0].style, UINT(MB_ICONWARNING));
    CheckDlgButton(dialog.window, IDC_LICENCE_ACCEPTED, BST_CHECKED);

    recorder.boxes.clear();
    choose(1);
    recorder.script({IDNO});
    run_install(dialog, notice);
    EXPECT_EQ(texts(), std::vector<std::wstring>{install_question});
    EXPECT_EQ(installer_state.install_type, INSTALL_CLIENT) << "the kind is taken before the question";
    EXPECT_STREQ(installer_state.install_dir, L"C:\\RORURID") << "the directory only after it";

    recorder.boxes.clear();
    choose(2);
    recorder.script({IDYES, IDNO});
    run_install(dialog, notice);
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[1].text.rfind(L"Wybrana opcja instalacji dotyczy WERSJI TESTOWEJ !!!\n\n", 0), 0u);
    EXPECT_EQ(recorder.boxes[1].style, UINT(MB_ICONQUESTION | MB_YESNO));
    expect_nothing_installed();
}

TEST_F(Install, EmptyAndOverlongFieldsAreRefusedWithTheFocusOnThem)
{
    const struct {
        int row;
        const wchar_t* directory;
        const wchar_t* server;
        const wchar_t* server_directory;
        int focused;
        const wchar_t* message;
    } cases[] = {
        {0, L"", L"", L"", IDC_INSTALL_DIR, L"Nie wypełniona: nazwa Katalogu programu ..."},
        {1, nullptr, L"", L"D:\\Dane", IDC_SERVER_NAME, L"Nie wypełniona: nazwa Serwera ..."},
        {1, nullptr, L"SRV", L"", IDC_SERVER_DIR, L"Nie wypełniona: nazwa Katalogu na Serwerze ..."},
        {1, nullptr, nullptr, L"D:\\Dane", IDC_SERVER_NAME, L"Nazwa Serwera jest zbyt długa ..."},
        {1, nullptr, L"SERWER-KADROWO-PLACOWY-W-CENTRALI-FIRMY", nullptr, IDC_SERVER_DIR,
         L"Nazwa Serwera i Katalogu na Serwerze są zbyt długie ..."},
        {0, nullptr, L"", L"", IDC_INSTALL_DIR, L"Nazwa Katalogu programu jest zbyt długa ..."},
        {0, L"PROGRAM", L"", L"", IDC_INSTALL_DIR, L"Katalog programu \"PROGRAM\" nie jest pełną ścieżką ..."},
        {0, L"\\\\\\PROGRAM", L"", L"", IDC_INSTALL_DIR,
         L"Katalog programu \"\\\\\\PROGRAM\" nie jest pełną ścieżką ..."},
        {0, L"C:\\PROGRAM.", L"", L"", IDC_INSTALL_DIR,
         L"Nazwa Katalogu programu nie może kończyć się spacją ani kropką ..."},
        {0, L"C:\\PROGRAM \\KADRY", L"", L"", IDC_INSTALL_DIR,
         L"Nazwa Katalogu programu nie może kończyć się spacją ani kropką ..."},
        {0, L"C:\\PROGRAM\\..\\KADRY", L"", L"", IDC_INSTALL_DIR,
         L"Nazwa Katalogu programu nie może zawierać katalogu \".\" ani \"..\" ..."},
        {0, L"C:\\PROGRAM\\.", L"", L"", IDC_INSTALL_DIR,
         L"Nazwa Katalogu programu nie może zawierać katalogu \".\" ani \"..\" ..."},
    };
    const std::wstring server_255(255, L'S'); // no room left for its ":"
    const std::wstring directory_255(255, L'D');
    const std::wstring directory_300 = L"C:\\" + std::wstring(297, L'P'); // too long for velkaris.cfg
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.message)));
        recorder.boxes.clear();
        choose(c.row);
        const bool overlong_directory = !c.directory && c.row == 0;
        SetDlgItemTextW(dialog.window, IDC_INSTALL_DIR,
                        c.directory ? c.directory : overlong_directory ? directory_300.c_str() : directory.c_str());
        SetDlgItemTextW(dialog.window, IDC_SERVER_NAME, c.server ? c.server : server_255.c_str());
        SetDlgItemTextW(dialog.window, IDC_SERVER_DIR, c.server_directory ? c.server_directory : directory_255.c_str());
        SetFocus(GetDlgItem(dialog.window, IDC_LICENCE_ACCEPTED));
        recorder.script({IDYES});
        run_install(dialog, notice);
        EXPECT_EQ(texts(), (std::vector<std::wstring>{install_question, c.message}));
        EXPECT_EQ(recorder.boxes.back().style, UINT(MB_ICONWARNING));
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focused);
        EXPECT_STREQ(installer_state.install_dir, L"C:\\RORURID") << "a refused run keeps the program directory";
        expect_nothing_installed();
    }
}

TEST_F(Install, AnExistingDirectoryIsUsedOnlyWhenTheUserAgrees)
{
    ASSERT_TRUE(CreateDirectoryW(directory.c_str(), nullptr));
    recorder.script({IDYES, IDNO});
    run_install(dialog, notice);
    EXPECT_EQ(texts(), (std::vector<std::wstring>{install_question, existing_directory_question}));
    EXPECT_TRUE(directory_tree(directory).empty());
    EXPECT_EQ(read_install_record(), 0);
    EXPECT_STREQ(installer_state.install_dir, L"C:\\RORURID") << "a refused run keeps the program directory";
}

// The run goes on past files it cannot write, and its closing message is a
// warning that names them instead of a success.
TEST_F(Install, FilesThatCannotBeWrittenAreNamedInAWarning)
{
    choose(1);
    SetDlgItemTextW(dialog.window, IDC_SERVER_NAME, L"SRV");
    SetDlgItemTextW(dialog.window, IDC_SERVER_DIR, L"D:\\Dane");
    for (const wchar_t* taken : {L"", L"\\velkaris.exe", L"\\velkaris.cfg"})
        ASSERT_TRUE(CreateDirectoryW((directory + taken).c_str(), nullptr));
    recorder.script({IDYES, IDYES, IDOK});
    run_install(dialog, notice);
    ASSERT_EQ(recorder.boxes.size(), 3u);
    EXPECT_EQ(recorder.boxes[2].text, unwritten_both(L"velkaris.exe\nvelkaris.cfg"));
    EXPECT_EQ(recorder.boxes[2].style, UINT(MB_ICONWARNING));
    EXPECT_EQ(installer_state.installed, 1) << "the run went on";
    EXPECT_EQ(read_install_record(), 1);
    EXPECT_EQ(directory_tree(directory), expected_tree(INSTALL_CLIENT));
}

TEST_F(Install, AnUpdateNeverTouchesTheCompanyDatabase)
{
    recorder.script({IDYES, IDOK, IDNO});
    run_install(dialog, notice);
    ASSERT_EQ(installer_state.installed, 1);
    const std::vector<char> company = {'m', 'o', 'j', 'e'};
    std::ofstream(fs::path(directory) / "firma.fdb", std::ios::binary).write(company.data(), company.size());
    std::ofstream(fs::path(directory) / "demo.fdb", std::ios::binary) << "stale";
    std::ofstream(fs::path(directory) / "_firmy.fdb", std::ios::binary) << "stale";

    recorder.boxes.clear();
    recorder.script({IDYES, IDYES, IDOK, IDNO});
    run_install(dialog, notice);
    std::vector<std::wstring> shown = texts();
    ASSERT_EQ(shown.size(), 4u);
    shown.pop_back(); // the Firebird server's question
    EXPECT_EQ(shown, (std::vector<std::wstring>{update_question, existing_directory_question, success_both}));
    EXPECT_EQ(file_bytes(directory + L"\\firma.fdb"), company);
    EXPECT_EQ(file_bytes(directory + L"\\demo.fdb"), payload_bytes(L"DEMO"));
    EXPECT_EQ(file_bytes(directory + L"\\_firmy.fdb"), payload_bytes(L"_FIRMY"));
}

TEST_F(Install, AResourceThatCannotBeLoadedStopsBeforeLinksConfigurationAndRecord)
{
    module_instance = GetModuleHandleW(nullptr); // holds no payload
    recorder.script({IDYES});
    run_install(dialog, notice);
    module_instance = setup_resources();
    EXPECT_EQ(texts(), (std::vector<std::wstring>{install_question, L"Nie można załadować zasobu: FBCLIENT_SMALL ..."}));
    EXPECT_TRUE(fs::exists(directory)) << "the directory was made before the payload";
    EXPECT_TRUE(directory_tree(directory).empty());
    EXPECT_EQ(read_install_record(), 0);
    EXPECT_EQ(shortcut_exists(CSIDL_COMMON_DESKTOPDIRECTORY, L"", product.c_str()), 0);
    EXPECT_EQ(installer_state.installed, 0);
    EXPECT_EQ(install_button(), L"Instalacja");
}

} // namespace
