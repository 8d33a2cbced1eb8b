// The installer's dialog in the real program, worked through the driver as a
// person would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/driver/played.h"
#include "common/driver/process_driver.h"
#include "common/driver/scenario.h"
#include "common/driver/setup_resources.h"
#include "common/driver/window_capture.h"
#include "common/expected/installation_scenarios.h"
#include "install/install_record.h"
#include "payload/packed_resource.h"
#include "resources/dialog_ids.h"
#include "shell/banner.h"
#include "shell/installer_state.h"
#include "support/module_instance.h"
#include "support/text.h"

namespace {

constexpr DWORD patience_ms = 30000;
const std::wstring title = L"Instalator programu: Velkaris - Zodov a Zaded (wersja: 38.6 z dnia: 06-01-2019)";
constexpr int server_fields[] = {IDC_SERVER_NAME_LABEL, IDC_SERVER_NAME, IDC_SERVER_DIR_LABEL, IDC_SERVER_DIR};

// Returns steps instead of checking at once, so the state of the four controls can be tested in
// the middle of a scenario, before and after a change of installation type.
Scenario server_fields_are(bool shown)
{
    Scenario steps;
    for (int id : server_fields)
        steps.push_back(shown ? expect_shown(id) : expect_hidden(id));
    return steps;
}

// The licence as the installer must show it: the packed resource, unpacked
// and converted with the ANSI code page.
std::wstring licence_text()
{
    // The lookup below is given no module, so this global has to name the one with the installer's
    // resources first.
    module_instance = setup_resources();
    PackedView packed;
    MyArray bytes, wide;
    const char terminator = 0;
    // to_wide gets a bare pointer and no length, so the terminator has to be appended after
    // unpacking and before the conversion. A failure at one of these steps gives an empty string,
    // which the caller's length check catches.
    if (!find_raw_resource(packed, L"LICENCJA") || !unpack_resource(bytes, packed) ||
        !my_append(bytes, &terminator, 1) || !to_wide(wide, bytes.as<const char>()))
        return {};
    return wide.as<const wchar_t>();
}

// Tells which font size to expect: ten points when the work area is at least 1200 by 720,
// otherwise eight. Both sides must reach their limit, and a failed query leaves the area at zero,
// which counts as small.
bool large_work_area()
{
    GetDesktopWindow(); // Wine reports a default screen until this process has its desktop
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area.right - area.left >= 1200 && area.bottom - area.top >= 720;
}

// A leftover installation record could make the dialog open as an update, so it is removed before
// each test, and again afterwards to keep it from later ones.
class InstallerDialogProcess : public testing::Test {
protected:
    void SetUp() override { delete_install_record(); }
    void TearDown() override { delete_install_record(); }
};

TEST_F(InstallerDialogProcess, OpensForAFirstInstallation)
{
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    ASSERT_TRUE(installer.started());
    const ScenarioRun run =
        expect_played(installer,
                      Scenario{expect_title(title), expect_text(IDC_INSTALL_DIR, L"C:\\RORURID"),
                               expect_text(IDC_SERVER_DIR, L"C:\\RORURID"), expect_row(IDC_INSTALL_TYPE, 0),
                               expect_unchecked(IDC_LICENCE_ACCEPTED), expect_text(IDC_INSTALL_BUTTON, L"Instalacja"),
                               expect_enabled(IDC_INSTALL_BUTTON), expect_disabled(IDC_UNINSTALL_BUTTON),
                               expect_text(IDC_CLOSE_BUTTON, L"Zamknij")} +
                          server_fields_are(false));
    // The scenario did not close the installer, so the dialog handle it hands back can still be
    // used for checks made outside the steps.
    ASSERT_NE(run.dialog, nullptr);
    EXPECT_EQ(combo_rows(run.dialog, IDC_INSTALL_TYPE),
              (std::vector<std::wstring>{
                  L"1. Aplikacja + Serwer bazy danych (Firebird 2.5.8)",
                  L"2. Aplikacja na stanowisku klienckim (wymaga nazwy serwera i katalogu) (*)",
                  L"3. Wersja TESTOWA jednostanowiskowa (z wbudowanym serwerem Firebird 2.5.8)"}));
    EXPECT_FALSE(press_button(run.dialog, IDC_UNINSTALL_BUTTON)) << "a disabled button cannot be pressed";

    expect_played(installer, {press(IDC_CLOSE_BUTTON), expect_exit(0)});
}

TEST_F(InstallerDialogProcess, OpensForAnUpdateOverAnEarlierInstallation)
{
    CreateDirectoryW(L"C:\\KADRY", nullptr);
    // CREATE_ALWAYS accepts and empties a file left by an earlier run, just as the unchecked
    // CreateDirectoryW accepts an existing directory. An empty file is enough for the installer to
    // offer an update.
    HANDLE application = CreateFileW(L"C:\\KADRY\\velkaris.exe", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(application, INVALID_HANDLE_VALUE);
    CloseHandle(application);
    // Recorded with a trailing backslash, yet the directory field is expected to show the path
    // without it.
    write_install_record(L"C:\\KADRY\\");

    // Only the application there, no velkaris.cfg: a client workstation
    // whose server is to be typed in again.
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    expect_played(installer, {expect_text(IDC_INSTALL_DIR, L"C:\\KADRY"), expect_row(IDC_INSTALL_TYPE, 1),
                              expect_text(IDC_SERVER_NAME, L""), expect_text(IDC_SERVER_DIR, L""),
                              expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"), expect_enabled(IDC_UNINSTALL_BUTTON),
                              close_box(), expect_exit(0)});
    // RemoveDirectoryW takes only empty directories, so the file goes first.
    DeleteFileW(L"C:\\KADRY\\velkaris.exe");
    RemoveDirectoryW(L"C:\\KADRY");
}

// Types a server while the fields are visible, then visits both other kinds and comes back. Row 1
// shows the fields, rows 0 and 2 hide them, and hiding must leave the text in the controls.
TEST_F(InstallerDialogProcess, ServerFieldsFollowTheKindAndKeepTheirText)
{
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    expect_played(installer,
                  Scenario{select_row(IDC_INSTALL_TYPE, 1)} + server_fields_are(true) +
                      Scenario{type(IDC_SERVER_NAME, L"serwer-kadry"), type(IDC_SERVER_DIR, L"D:\\BAZY"),
                               select_row(IDC_INSTALL_TYPE, 0)} +
                      server_fields_are(false) + Scenario{select_row(IDC_INSTALL_TYPE, 1)} + server_fields_are(true) +
                      Scenario{expect_text(IDC_SERVER_NAME, L"serwer-kadry"), expect_text(IDC_SERVER_DIR, L"D:\\BAZY"),
                               select_row(IDC_INSTALL_TYPE, 2)} +
                      server_fields_are(false) +
                      Scenario{select_row(IDC_INSTALL_TYPE, 1), expect_text(IDC_SERVER_NAME, L"serwer-kadry"),
                               press(IDC_CLOSE_BUTTON), expect_exit(0)});
}

// Dialogs normally turn Enter and Escape into IDOK and IDCANCEL commands, which could start an
// action or close the window. The keys go to two different fields, and the title and the server
// name are checked afterwards.
TEST_F(InstallerDialogProcess, EnterAndEscapeInAFieldDoNothing)
{
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    expect_played(installer,
                  {type(IDC_INSTALL_DIR, L"d:\\kadry"),
                   expect_text(IDC_INSTALL_DIR, L"D:\\KADRY"), // typed letters become capitals
                   key(IDC_INSTALL_DIR, VK_RETURN), key(IDC_INSTALL_DIR, VK_ESCAPE), select_row(IDC_INSTALL_TYPE, 1),
                   type(IDC_SERVER_NAME, L"serwer"), key(IDC_SERVER_NAME, VK_RETURN), key(IDC_SERVER_NAME, VK_ESCAPE),
                   tick(IDC_LICENCE_ACCEPTED), expect_checked(IDC_LICENCE_ACCEPTED), expect_title(title),
                   expect_text(IDC_SERVER_NAME, L"serwer")});
    // The first scenario leaves the installer open, so the next one continues with the same
    // process and ends it.
    EXPECT_TRUE(installer.running());
    expect_played(installer,
                  {untick(IDC_LICENCE_ACCEPTED), expect_unchecked(IDC_LICENCE_ACCEPTED), close_box(), expect_exit(0)});
}

TEST_F(InstallerDialogProcess, ShowsTheWholeLicenceReadOnlyInCourierNewOnWhite)
{
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    HWND dialog = installer.wait_for_dialog_with(IDC_CLOSE_BUTTON, patience_ms);
    ASSERT_NE(dialog, nullptr);

    const std::wstring expected = licence_text();
    // Without this, an empty result of licence_text would match an empty edit and the comparison
    // would prove nothing.
    ASSERT_GT(expected.size(), 1000u);
    const ControlView licence = read_control(dialog, IDC_LICENCE_TEXT);
    EXPECT_TRUE(licence.text == expected)
        << "the edit holds " << licence.text.size() << " of " << expected.size() << " characters";
    EXPECT_TRUE(licence.style & ES_READONLY);
    // Compared with both bits, since a plain test of the mask would pass with just one scroll bar.
    EXPECT_EQ(licence.style & (WS_VSCROLL | WS_HSCROLL), LONG(WS_VSCROLL | WS_HSCROLL));

    // Courier New at 1.1 times the dialog font's height, as the edit lays it out.
    const LOGFONTW dialog_face = dialog_font(large_work_area() ? 10 : 8, L"Microsoft Sans Serif");
    LOGFONTW courier = dialog_face;
    // The cast cuts towards zero: a height of -13 gives -14.3 and so -14, and -11 gives -12.1 and
    // so -12.
    courier.lfHeight = LONG(dialog_face.lfHeight * 1.1);
    courier.lfWeight = FW_NORMAL;
    wcscpy(courier.lfFaceName, L"courier new");
    EXPECT_EQ(courier.lfHeight, large_work_area() ? -14 : -12) << "at 96 pixels per inch";
    const int line_height = edit_line_height(dialog, IDC_LICENCE_TEXT);
    EXPECT_EQ(line_height, font_metrics(courier).tmHeight);
    // If both fonts had the same line height, the comparison above could not tell which one the
    // edit uses.
    EXPECT_NE(line_height, font_metrics(dialog_face).tmHeight) << "not the dialog's own font";

    // White behind the licence; the system's face colour behind the other statics.
    const Capture shot = capture_client(dialog);
    ASSERT_FALSE(shot.empty());
    const RECT edit = control_rect(dialog, IDC_LICENCE_TEXT);
    EXPECT_EQ(shot.at(edit.right - GetSystemMetrics(SM_CXVSCROLL) - 6, (edit.top + edit.bottom) / 2),
              RGB(255, 255, 255));
    const RECT note = control_rect(dialog, IDC_LICENCE_ACCEPTED);
    EXPECT_EQ(shot.at(note.right - 2, note.bottom - 2), GetSysColor(COLOR_BTNFACE));

    expect_played(installer, {press(IDC_CLOSE_BUTTON), expect_exit(0)});
}

// Both banners as painted: every column of the title banner in its stripe's
// colour from the first (0, 36, 36) to the last (0, 255, 255), the footer teal.
// The frame controls draw their one-pixel outline over the outer ring.
void expect_banners(const Capture& shot, HWND dialog)
{
    const RECT title_area = control_rect(dialog, IDC_BANNER);
    const RECT footer = control_rect(dialog, IDC_FOOTER);
    // Stops before a pixel is read below the captured image. A failed ASSERT leaves this helper
    // alone, so the caller still goes on to close the installer.
    ASSERT_LE(footer.bottom, shot.height);
    EXPECT_EQ(shot.at(title_area.left + 1, title_area.top + 1), RGB(0, 36, 36));
    EXPECT_EQ(shot.at(title_area.right - 2, title_area.bottom - 2), RGB(0, 255, 255));
    const int width = title_area.right - title_area.left;
    // Mismatches are counted so that a wrong banner gives one failure, not hundreds. The edges are
    // computed from the banner's own left and width, so the loops visit each column once; the
    // outermost columns are skipped for the outline, and the two rows lie just inside it.
    int gaps = 0;
    for (int stripe = 0; stripe < banner_stripe_count; ++stripe)
        for (int x = banner_stripe_edge(title_area.left, width, stripe);
             x < banner_stripe_edge(title_area.left, width, stripe + 1); ++x)
            for (int y : {int(title_area.top + 1), int(title_area.bottom - 2)})
                gaps += x > title_area.left && x < title_area.right - 1 &&
                        shot.at(x, y) != banner_stripe_colour(stripe);
    EXPECT_EQ(gaps, 0) << "pixels of the title banner's edge rows off their stripe's colour";
    for (POINT point : {POINT{footer.left + 1, footer.top + 1}, POINT{footer.right - 2, footer.bottom - 2},
                        POINT{footer.left + 2, (footer.top + footer.bottom) / 2}})
        EXPECT_EQ(shot.at(point.x, point.y), RGB(0, 128, 128)) << point.x << "," << point.y;
    // Smoothed glyph edges have mixed colours, so one pure yellow pixel in the middle row is
    // enough.
    int yellow = 0;
    for (int x = footer.left; x < footer.right; ++x)
        yellow += shot.at(x, (footer.top + footer.bottom) / 2) == RGB(255, 255, 0);
    EXPECT_GT(yellow, 0) << "the footer's text";
}

// The dialog's client size for the template's 379 x 338 dialog units.
SIZE expected_client(int points)
{
    const SIZE units = dialog_base_units(dialog_font(points, L"Microsoft Sans Serif"));
    return {MulDiv(379, units.cx, 4), MulDiv(338, units.cy, 8)};
}

TEST_F(InstallerDialogProcess, ALicenceThatCannotBeShownEndsTheInstallerAfterItsMessage)
{
    const struct {
        const wchar_t* executable;
        const wchar_t* message;
    } cases[] = {
        {VELKARIS_SETUP_NO_LICENCE_EXE, L"Nie można załadować zasobu: LICENCJA ..."},
        {VELKARIS_SETUP_DAMAGED_LICENCE_EXE, L"Błąd podczas dekompresji zasobu: LICENCJA ..."},
    };
    // Each executable runs to its own end, and the exit code is 0 although the licence could not
    // be shown.
    for (const auto& c : cases) {
        DrivenProcess installer(c.executable);
        ASSERT_TRUE(installer.started());
        // Answering the box is all the user does; the dialog never comes up.
        expect_played(installer, {owned_box(c.message, {IDOK}, IDOK), expect_exit(0)});
    }
}

// Each size of screen is a Wine virtual desktop of its own. Wine keeps the
// last desktop's size for the whole prefix, so the large one comes last and
// leaves the display as the test run found it.
void expect_dialog_on_screen(const VirtualDesktop& screen, int points, const wchar_t* screenshot)
{
    // The process gets the given virtual desktop, so its choice of font should follow that screen
    // and not the one of the test run; points is the size the caller expects from it.
    DrivenProcess installer(VELKARIS_SETUP_EXE, screen);
    ASSERT_TRUE(installer.started());
    HWND dialog = installer.wait_for_dialog_with(IDC_CLOSE_BUTTON, patience_ms);
    ASSERT_NE(dialog, nullptr);
    const SIZE client = client_size(dialog);
    const SIZE expected = expected_client(points);
    EXPECT_EQ(client.cx, expected.cx);
    EXPECT_EQ(client.cy, expected.cy);

    const Capture shot = capture_client(dialog);
    ASSERT_FALSE(shot.empty());
    expect_banners(shot, dialog);
    EXPECT_TRUE(save_png(shot, screenshot));
    expect_played(installer, {press(IDC_CLOSE_BUTTON), expect_exit(0)});
}

TEST_F(InstallerDialogProcess, OnASmallScreenTheDialogKeepsEightPoints)
{
    // 1024 by 700 misses both limits in large_work_area, 1200 and 720.
    expect_dialog_on_screen({L"velkaris-small", 1024, 700}, 8, VELKARIS_TEST_SCREENSHOTS L"\\dialog-small.png");
}

TEST_F(InstallerDialogProcess, OnALargeScreenTheDialogIsBuiltWithTenPoints)
{
    // Checked first because equal sizes would let the size check below pass with the wrong font.
    EXPECT_GT(expected_client(10).cx, expected_client(8).cx);
    expect_dialog_on_screen({L"velkaris-large", 1280, 800}, 10, VELKARIS_TEST_SCREENSHOTS L"\\dialog-large.png");
}

} // namespace
