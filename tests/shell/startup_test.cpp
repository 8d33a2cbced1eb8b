/*
 * Checks how the installer starts: the screen measurement, the search for an earlier installation,
 * and the building and running of its main dialog. The code under test reports through the globals
 * installer_state and module_instance, so the tests set these before a call and read or reset them
 * afterwards. The detection tests work on the real install record, desktop and program group of
 * the machine, with a scratch folder as the installation. The dialog tests start a timer first,
 * because the modal run does not return until the timer's procedure has looked at the dialog and
 * closed it.
 */
#include "shell/startup.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/driver/setup_resources.h"
#include "common/machine/disk_view.h"
#include "common/machine/registry_view.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/whole_file.h"
#include "install/install_record.h"
#include "shell/installer_dialog.h"
#include "shell/installer_state.h"
#include "support/module_instance.h"

namespace {

TEST(WorkArea, LargeFromTwelveHundredBySevenHundredTwenty)
{
    // The size counts, not the corner: {100, 40, 1300, 760} is 1300 - 100 = 1200 wide and 760 - 40
    // = 720 high, which is just large, while a right edge of 1299 leaves 1199 and is not. 1024 by
    // 768 is high enough but too narrow, so both limits must be met.
    const struct {
        RECT area;
        int large;
    } cases[] = {
        {{0, 0, 1200, 720}, 1},    {{0, 0, 1199, 720}, 0},  {{0, 0, 1200, 719}, 0}, {{100, 40, 1300, 760}, 1},
        {{100, 40, 1299, 760}, 0}, {{0, 0, 1920, 1040}, 1}, {{0, 0, 1024, 768}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_large_work_area(c.area), c.large)
            << c.area.left << "," << c.area.top << "," << c.area.right << "," << c.area.bottom;
}

TEST(WorkArea, MeasuringOnlyEverSetsLargeScreen)
{
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    // Cleared first, so that a 1 found afterwards can come from the measurement alone. The
    // expected value is worked out from the same work area, which lets the test pass on a small
    // screen as well as on a large one.
    installer_state.large_screen = 0;
    measure_work_area();
    EXPECT_EQ(installer_state.large_screen, is_large_work_area(area));
}

class PreviousInstallation : public testing::Test {
protected:
    void SetUp() override
    {
        // The record outlives a test and installer_state is shared by the process, so both are put
        // back to a known start here. The scratch folder comes last and begins without any file of
        // the application.
        delete_install_record();
        wcscpy(installer_state.install_dir, L"C:\\RORURID");
        installer_state.installed = 0;
        directory = fresh_scratch_directory(L"kadry");
    }
    void TearDown() override { delete_install_record(); }
    std::wstring directory;
};

TEST_F(PreviousInstallation, NoRecordMeansAFirstInstallation)
{
    // With no record to read, the preset directory must survive the call, since it is the one a
    // first installation would offer.
    detect_previous_installation();
    EXPECT_STREQ(installer_state.install_dir, L"C:\\RORURID");
    EXPECT_EQ(installer_state.installed, 0);
}

TEST_F(PreviousInstallation, RecordedDirectoryWithTheApplicationIsInstalled)
{
    // Stored with a trailing backslash but expected back without one, so that later code can join
    // a name with its own backslash.
    write_install_record((directory + L"\\").c_str());
    detect_previous_installation();
    EXPECT_EQ(installer_state.install_dir, directory) << "the trailing backslash is cut";
    EXPECT_EQ(installer_state.installed, 0) << "no velkaris.exe yet";

    // CREATE_NEW fails if the file is already there, so the assertion below also confirms that the
    // 0 above was answered without the application in place.
    HANDLE file = CreateFileW((directory + L"\\velkaris.exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    detect_previous_installation();
    EXPECT_EQ(installer_state.installed, 1);
}

TEST_F(PreviousInstallation, ADirectoryNamedLikeTheApplicationCountsToo)
{
    // A folder is made under the application's file name: detection goes by the name being there
    // and does not ask what kind of entry it is.
    ASSERT_TRUE(CreateDirectoryW((directory + L"\\velkaris.exe").c_str(), nullptr));
    write_install_record(directory.c_str());
    detect_previous_installation();
    EXPECT_EQ(installer_state.installed, 1);
}

// A removal that could not delete every file keeps the record; any file it
// deletes that is still there makes an installation to update or remove,
// while files it never counts do not.
TEST_F(PreviousInstallation, AFileThatRemovalDeletesStillThereIsAnInstallation)
{
    write_install_record(directory.c_str());
    const struct {
        const wchar_t* file;
        int installed;
    } cases[] = {
        {L"lumora.dll", 1}, {L"firma.fdb", 1}, {L"place.chm", 1}, {L"velkaris.cfg", 0}, {L"moje notatki.txt", 0},
    };
    for (const auto& c : cases) {
        const std::wstring path = directory + L"\\" + c.file;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
        // Starts from the opposite of the expected answer, so a call that leaves the flag alone
        // fails. For lumora.dll it goes in as 0 and must become 1; for velkaris.cfg it goes in as
        // 1 and must be cleared.
        installer_state.installed = 1 - c.installed;
        detect_previous_installation();
        EXPECT_EQ(installer_state.installed, c.installed) << testing::PrintToString(std::wstring(c.file));
        // Taken away before the next row, or a lumora.dll left behind would make the velkaris.cfg
        // row answer 1.
        DeleteFileW(path.c_str());
    }
}

// Removal deletes the record last, after the files and the links; what a
// removal ended on the way leaves -- the desktop link, the program group, or
// only the record of a directory already gone -- is still an installation
// for the next start to remove.
TEST_F(PreviousInstallation, WhatAnEndedRemovalLeftIsAnInstallation)
{
    const std::wstring link = special_folder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Velkaris - Zodov a Zaded.lnk";
    const std::wstring group = special_folder(CSIDL_COMMON_PROGRAMS) + L"\\Velkaris - Zodov a Zaded";
    // The recorded folder exists and is empty, which gives the base line of 0. Each leftover below
    // is then put there alone, so a 1 can have no other cause.
    write_install_record(directory.c_str());
    detect_previous_installation();
    EXPECT_EQ(installer_state.installed, 0) << "an empty directory, no link, no group";

    ASSERT_TRUE(write_whole_file(link, "skrót"));
    detect_previous_installation();
    EXPECT_EQ(installer_state.installed, 1) << "the desktop link";
    DeleteFileW(link.c_str());

    ASSERT_TRUE(CreateDirectoryW(group.c_str(), nullptr));
    // The step before ended with 1, so the flag is cleared to make detection set it anew.
    installer_state.installed = 0;
    detect_previous_installation();
    EXPECT_EQ(installer_state.installed, 1) << "the program group";
    RemoveDirectoryW(group.c_str());

    installer_state.installed = 0;
    // Names a subfolder that was never created. The link and the group are gone by now, so the
    // missing folder is the sole reason for the 1.
    write_install_record((directory + L"\\usunięty").c_str());
    detect_previous_installation();
    EXPECT_EQ(installer_state.installed, 1) << "a directory that is gone";
}

// A recorded folder that is no full path lies wherever the installer was
// started from: its being gone, another file there, a link or the group
// left over make no installation of it; only the application found there
// does.
TEST_F(PreviousInstallation, ARecordNamingNoFullPathIsAnInstallationOnlyWithTheApplicationThere)
{
    const std::wstring link = special_folder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Velkaris - Zodov a Zaded.lnk";
    const std::wstring group = special_folder(CSIDL_COMMON_PROGRAMS) + L"\\Velkaris - Zodov a Zaded";
    // Both leftovers stay in place for the whole table. With a full path recorded either one would
    // mean an installation, so the rows expecting 0 show that they are ignored here.
    ASSERT_TRUE(write_whole_file(link, "skrót"));
    ASSERT_TRUE(CreateDirectoryW(group.c_str(), nullptr));
    // The current directory belongs to the whole process; it is remembered here and put back after
    // the table.
    wchar_t started_in[MAX_PATH];
    ASSERT_TRUE(GetCurrentDirectoryW(MAX_PATH, started_in));
    // From here a relative record such as KADRY resolves to the folder of that name below the
    // scratch directory.
    ASSERT_TRUE(SetCurrentDirectoryW(directory.c_str()));
    ASSERT_TRUE(CreateDirectoryW((directory + L"\\KADRY").c_str(), nullptr));

    const struct {
        // What goes into the record, and below it what install_dir must hold after detection. A
        // single trailing backslash is cut, so "KADRY\" reads as "KADRY" and a lone "\" as an
        // empty text.
        const wchar_t* stored;
        const wchar_t* read;
        const wchar_t* placed; // under the current directory, or nothing
        int installed;
    } cases[] = {
        {L"", L"", nullptr, 0},
        {L"\\", L"", nullptr, 0},
        {L"C:", L"C:", nullptr, 0},
        {L"USUNIĘTY", L"USUNIĘTY", nullptr, 0},
        {L"KADRY", L"KADRY", L"KADRY\\lumora.dll", 0},
        {L"KADRY\\", L"KADRY", L"KADRY\\velkaris.exe", 1},
        {L".", L".", L"velkaris.exe", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.stored)));
        const std::wstring placed = c.placed ? directory + L"\\" + c.placed : L"";
        if (c.placed) {
            ASSERT_TRUE(write_whole_file(placed, "plik"));
        }
        ASSERT_TRUE(store_install_record(c.stored));
        installer_state.installed = 1 - c.installed;
        detect_previous_installation();
        EXPECT_STREQ(installer_state.install_dir, c.read);
        EXPECT_EQ(installer_state.installed, c.installed);
        if (c.placed)
            DeleteFileW(placed.c_str());
    }
    // Windows keeps a process's current directory in use, so leaving the scratch folder also lets
    // it be deleted later.
    SetCurrentDirectoryW(started_in);
    DeleteFileW(link.c_str());
    RemoveDirectoryW(group.c_str());
}

// Takes a copy of the array's content, so that a state from before a patch can still be compared
// after the array has changed in place.
std::vector<BYTE> template_bytes(const MyArray& array)
{
    const BYTE* bytes = array.as<BYTE>();
    return std::vector<BYTE>(bytes, bytes + array.byte_size);
}

TEST(DialogTemplate, CopiesTheResourceAndPatchesOnlyThePointSize)
{
    MyArray copy;
    ASSERT_EQ(load_dialog_template(setup_resources(), copy), 1);
    ASSERT_EQ(copy.element_size, 1u);
    const std::vector<BYTE> stored = template_bytes(copy);
    // The size word takes bytes 62 and 63, so the write to expected[62] below needs at least 64
    // bytes.
    ASSERT_GE(stored.size(), 64u);

    ASSERT_EQ(patch_template_font(copy), 1);
    std::vector<BYTE> expected = stored;
    // The word is little-endian, so going from 8 to 10 changes its low byte alone, 08 00 to 0A 00.
    // The offset fits a 22-byte header followed by 20 title units, terminator included: 22 + 20 *
    // 2 = 62.
    expected[62] = 10;
    EXPECT_EQ(template_bytes(copy), expected);

    MyArray again;
    ASSERT_EQ(load_dialog_template(setup_resources(), again), 1);
    EXPECT_EQ(template_bytes(again), stored) << "the resource itself is not changed";
    EXPECT_EQ(patch_template_font(copy), 0) << "a size that is no longer 8 is left alone";
}

TEST(DialogTemplate, LoadingFailsWithoutTheModuleOrTheResource)
{
    MyArray copy;
    const BYTE old = 1;
    // The element size must be set before appending; one element of one byte then gives the
    // byte_size of 1 that is checked below.
    copy.element_size = 1;
    ASSERT_EQ(my_append(copy, &old, 1), 1);
    EXPECT_EQ(load_dialog_template(nullptr, copy), 0);
    EXPECT_EQ(copy.byte_size, 1u) << "a null module leaves the array";
    EXPECT_EQ(load_dialog_template(GetModuleHandleW(nullptr), copy), 0);
    EXPECT_EQ(copy.byte_size, 0u) << "a module without the template empties it";
}

// A template header up to the title, the title's units and what follows.
MyArray crafted_template(std::initializer_list<uint16_t> after_header)
{
    MyArray bytes;
    // The 18 bytes of a DLGTEMPLATE plus one zero word each for no menu and the default class make
    // 22, so the title starts at offset 22.
    std::vector<BYTE> data(22, 0);
    for (uint16_t unit : after_header) {
        data.push_back(BYTE(unit & 0xFF));
        data.push_back(BYTE(unit >> 8));
    }
    my_malloc(bytes, uint32_t(data.size()), 1);
    std::memcpy(bytes.items, data.data(), data.size());
    return bytes;
}

TEST(DialogTemplate, PatchRefusesLayoutsItDoesNotKnow)
{
    {
        // The title takes three units with its terminator, so the size word lies at 22 + 3 * 2 =
        // 28.
        MyArray ok = crafted_template({L'A', L'b', 0, 8});
        ASSERT_EQ(patch_template_font(ok), 1);
        EXPECT_EQ(ok.as<BYTE>()[28], 10);
    }
    const struct {
        const char* why;
        MyArray bytes;
    } refused[] = {
        {"title without terminator", crafted_template({L'A', L'b', L'c'})},
        {"no room for the size word", crafted_template({L'A', 0})},
        {"size is not 8", crafted_template({L'A', 0, 9})},
        {"empty title, size 10", crafted_template({0, 10})},
    };
    for (const auto& c : refused) {
        MyArray& bytes = const_cast<MyArray&>(c.bytes);
        const std::vector<BYTE> before = template_bytes(bytes);
        EXPECT_EQ(patch_template_font(bytes), 0) << c.why;
        EXPECT_EQ(template_bytes(bytes), before) << c.why;
    }
    // One byte less than the 22 of the header, so there is no place where a title could start.
    MyArray short_header;
    ASSERT_EQ(my_malloc(short_header, 21, 1), 1);
    EXPECT_EQ(patch_template_font(short_header), 0);
    MyArray empty;
    EXPECT_EQ(patch_template_font(empty), 0);
}

// What a timer saw of the modal dialog from inside its loop.
struct SeenDialog {
    HWND window = nullptr;
    LONG font_height = 0;
    RECT client{};
};
// A timer procedure gets no pointer of the caller's, so the result passes through this global:
// inspect_and_close fills it and run_and_inspect reads it once the dialog has ended.
SeenDialog seen;

// Called from the dialog's own message loop. It finds the dialog among the thread's windows by its
// control 601, notes font and client size, and then asks it to close.
void CALLBACK inspect_and_close(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            if (GetDlgItem(window, 601)) {
                *reinterpret_cast<HWND*>(found) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialog));
    // No dialog yet: the timer is left running, so the next tick tries again.
    if (!dialog)
        return;
    KillTimer(nullptr, timer);
    seen.window = dialog;
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
    seen.font_height = font.lfHeight;
    GetClientRect(dialog, &seen.client);
    // Posted, not sent, so this procedure returns before the dialog handles the command and ends.
    PostMessageW(dialog, WM_COMMAND, 601, 0);
}

// Runs the dialog once with the given screen flag and returns what the timer saw. The window is
// null if the dialog was never found, and the comparison of the two handles would then pass as
// null against null, so callers must test the window themselves.
SeenDialog run_and_inspect(int large_screen)
{
    seen = {};
    installer_state.large_screen = large_screen;
    module_instance = setup_resources();
    InstallerDialog object;
    // Set before the run, since run_installer_dialog blocks until the dialog is closed.
    SetTimer(nullptr, 0, 50, inspect_and_close);
    EXPECT_EQ(run_installer_dialog(&object), 2);
    EXPECT_EQ(object.window, seen.window);
    installer_state.large_screen = 0;
    return seen;
}

// Gives the LOGFONT height of a point size; it is negative because it means the character height,
// not the cell height. At 96 dots per inch 8 points give -MulDiv(8, 96, 72) = -11 and 10 points
// give -13.
LONG font_height(int points)
{
    HDC screen = GetDC(nullptr);
    const LONG height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return height;
}

TEST(InstallerDialogRun, ALargeScreenBuildsTheWholeDialogWithTenPoints)
{
    const SeenDialog normal = run_and_inspect(0);
    ASSERT_NE(normal.window, nullptr);
    EXPECT_EQ(normal.font_height, font_height(8));

    const SeenDialog large = run_and_inspect(1);
    ASSERT_NE(large.window, nullptr);
    EXPECT_EQ(large.font_height, font_height(10));
    // Dialog units are derived from the font, so a larger font must enlarge the whole client area
    // and not just the texts.
    EXPECT_GT(large.client.right, normal.client.right);
    EXPECT_GT(large.client.bottom, normal.client.bottom);
}

TEST(InstallerDialogRun, NoObjectOrNoTemplateShowsNothing)
{
    // The real resources are in place, so the missing object is the only reason for showing
    // nothing.
    module_instance = setup_resources();
    EXPECT_EQ(run_installer_dialog(nullptr), 2);

    module_instance = GetModuleHandleW(nullptr); // has no INSTALL_DLG
    installer_state.large_screen = 1;
    InstallerDialog object;
    EXPECT_EQ(run_installer_dialog(&object), 2);
    EXPECT_EQ(object.window, nullptr);
    installer_state.large_screen = 0;
    module_instance = nullptr;
}

} // namespace
