// The wait-message window, opened from the installer's own template over the
// installer's real dialog in this process.
#include "shell/wait_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/doubles/message_box_recorder.h"
#include "common/driver/setup_resources.h"
#include "common/driver/window_prop_view.h"
#include "resources/dialog_ids.h"
#include "shell/installer_dialog.h"
#include "shell/window_props.h"
#include "shell/installer_state.h"
#include "support/module_instance.h"

namespace {

// Reads up to 255 characters. The buffer starts zeroed, so a null window gives an empty text, just
// as an untitled one does.
std::wstring text_of(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Text of one control of a dialog. A control that does not exist also reads as empty, so an
// expected empty line does not prove that the control is there.
std::wstring line(HWND window, int id) { return text_of(GetDlgItem(window, id)); }

// Gives each test a real installer dialog to own the wait window, with the shared state and the
// property table back at their start. The dialog is modeless, so the tests go on without a message
// loop.
class WaitWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        module_instance = setup_resources();
        installer_state = InstallerState{};
        // Must come before the dialog is created: its creation stores the dialog's own entry in
        // the table, and the tests count on that being the first one.
        release_window_prop_table();
        dialog.window = CreateDialogParamW(module_instance, L"INSTALL_DLG", nullptr, installer_dialog_proc,
                                           reinterpret_cast<LPARAM>(&dialog));
        ASSERT_NE(dialog.window, nullptr);
    }
    void TearDown() override
    {
        // The window goes first, because its controls may still use the font and the brush deleted
        // after it.
        DestroyWindow(dialog.window);
        if (dialog.licence_font)
            DeleteObject(dialog.licence_font);
        if (dialog.white_brush)
            DeleteObject(dialog.white_brush);
        release_window_prop_table();
    }

    // The table's content when no wait window is open: the installer dialog with its object.
    std::vector<std::pair<HWND, void*>> dialog_only() { return {{dialog.window, &dialog}}; }

    MessageBoxRecorder boxes;
    InstallerDialog dialog;
};

TEST_F(WaitWindowTest, APreparedRecordHoldsNoWindow)
{
    WaitWindow record;
    // Each field gets a value other than its default, so the checks show that wait_window_init
    // writes them all and does not rely on a fresh record.
    record.window = dialog.window;
    record.auto_destroy = 1;
    record.caption[0] = 0;
    wcscpy(record.template_name, L"OTHER");
    EXPECT_EQ(&wait_window_init(record), &record);
    EXPECT_EQ(record.window, nullptr);
    EXPECT_EQ(record.auto_destroy, 0);
    EXPECT_STREQ(record.caption, L"Zaczekaj ...");
    EXPECT_STREQ(record.template_name, L"MES_DLG");
    // Automatic destruction is switched on, so the null window alone must stop the call from
    // destroying anything.
    record.auto_destroy = 1;
    wait_window_destroy(record); // no window: nothing to do
    EXPECT_EQ(record.window, nullptr);
    EXPECT_TRUE(IsWindow(dialog.window)) << "only the record's own window is ever destroyed";
}

TEST_F(WaitWindowTest, OpensOverTheDialogWithItsCaptionAndOneLine)
{
    WaitWindow record;
    wait_window_open(record, dialog.window);
    ASSERT_NE(record.window, nullptr);
    EXPECT_EQ(GetWindow(record.window, GW_OWNER), dialog.window);
    EXPECT_TRUE(IsWindowVisible(record.window));
    EXPECT_EQ(text_of(record.window), L"Zaczekaj ...");
    EXPECT_EQ(GetWindowLongW(record.window, GWL_STYLE) & WS_SYSMENU, 0) << "no close box";
    // Entries are in the order of opening: the dialog from SetUp, then the wait window with its
    // record.
    EXPECT_EQ(window_prop_pairs(),
              (std::vector<std::pair<HWND, void*>>{{dialog.window, &dialog}, {record.window, &record}}));
    EXPECT_EQ(line(record.window, IDC_WAIT_LINE), L"");

    wait_window_set_line(record, L"Próba połączenia z serwerem Firebird ...");
    EXPECT_EQ(line(record.window, IDC_WAIT_LINE), L"Próba połączenia z serwerem Firebird ...");
    wait_window_set_line(record, L"Uruchamianie serwera Firebird ...");
    EXPECT_EQ(line(record.window, IDC_WAIT_LINE), L"Uruchamianie serwera Firebird ...");
    EXPECT_EQ(line(record.window, IDC_WAIT_SECOND_LINE), L"") << "the second line is never set";

    // Kept aside because closing sets the record's handle to null, and the test must still ask
    // whether the window itself is gone.
    const HWND window = record.window;
    wait_window_close(record);
    EXPECT_EQ(record.window, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(window_prop_pairs(), dialog_only());
    wait_window_set_line(record, L"x"); // closed: no effect
    wait_window_close(record);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(WaitWindowTest, AnEmptyCaptionKeepsTheTemplatesEmptyTitle)
{
    WaitWindow record;
    // Emptied after construction, which had filled in the default caption.
    record.caption[0] = 0;
    wait_window_open(record, dialog.window);
    ASSERT_NE(record.window, nullptr);
    EXPECT_EQ(text_of(record.window), L"");
    wait_window_close(record);
}

TEST_F(WaitWindowTest, OnlyAutoDestroyClosesTheWindowWhenTheRecordEnds)
{
    // Declared outside the block so that the handle outlives the record whose destruction is being
    // tested.
    HWND window = nullptr;
    {
        WaitWindow record;
        record.auto_destroy = 1;
        wait_window_open(record, dialog.window);
        window = record.window;
        ASSERT_NE(window, nullptr);
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(window_prop_pairs(), dialog_only());

    WaitWindow record;
    wait_window_open(record, dialog.window);
    ASSERT_NE(record.window, nullptr);
    // Called by hand with auto_destroy still 0, so the window and its table entry must both
    // remain. The same call after the flag is set removes both.
    wait_window_destroy(record); // what the record's end runs
    EXPECT_TRUE(IsWindow(record.window));
    EXPECT_EQ(window_prop_pairs().size(), 2u);
    record.auto_destroy = 1;
    window = record.window;
    wait_window_destroy(record);
    EXPECT_EQ(record.window, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(window_prop_pairs(), dialog_only());
}

TEST_F(WaitWindowTest, AWindowThatCannotBeMadeLeavesTheRecordEmpty)
{
    WaitWindow record;
    // The module has no template of this name, so the window cannot be created. The calls after it
    // must then accept a null window quietly, and the dialog's entry must stay the only one.
    wcscpy(record.template_name, L"NO_SUCH_DLG");
    wait_window_open(record, dialog.window);
    EXPECT_EQ(record.window, nullptr);
    wait_window_set_line(record, L"Próba połączenia z serwerem Firebird ...");
    wait_window_close(record);
    EXPECT_EQ(window_prop_pairs(), dialog_only());
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
