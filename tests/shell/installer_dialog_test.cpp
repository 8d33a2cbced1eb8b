// The dialog procedure's own work, on a dialog of this process made from the
// built program's template.
#include "shell/installer_dialog.h"

#include <gtest/gtest.h>

#include "common/doubles/message_box_recorder.h"
#include "common/driver/setup_resources.h"
#include "resources/dialog_ids.h"
#include "shell/window_props.h"
#include "shell/installer_state.h"
#include "support/module_instance.h"

namespace {

// One dialog for the suite: Wine without a window manager takes seconds to
// take a shown window down.
class InstallerDialogInProcess : public testing::Test {
protected:
    // The recorder has to exist before the dialog is made, so that a message box raised during its
    // creation is recorded. The template comes from module_instance, which is therefore set first,
    // and the object's address travels as the creation parameter, from which the dialog procedure
    // ties it to the window.
    static void SetUpTestSuite()
    {
        boxes = new MessageBoxRecorder;
        module_instance = setup_resources();
        window = CreateDialogParamW(module_instance, L"INSTALL_DLG", nullptr, installer_dialog_proc,
                                    reinterpret_cast<LPARAM>(&object));
    }
    static void TearDownTestSuite()
    {
        // The window goes first, while the object it refers to and the recorder still exist, and
        // before the font its edit uses is deleted. The handles may be null if the dialog was not
        // fully set up, hence the conditions.
        DestroyWindow(window);
        EXPECT_EQ(my_count(window_prop_table), 0u) << "the triple goes with the window";
        if (object.licence_font)
            DeleteObject(object.licence_font);
        if (object.white_brush)
            DeleteObject(object.white_brush);
        module_instance = nullptr;
        delete boxes;
    }
    // Stops each test here if the shared dialog could not be created, instead of letting it work
    // with a null window.
    void SetUp() override { ASSERT_NE(window, nullptr); }

    static inline MessageBoxRecorder* boxes = nullptr;
    static inline InstallerDialog object;
    static inline HWND window = nullptr;
};

TEST_F(InstallerDialogInProcess, TheObjectIsFoundThroughThePropertyTable)
{
    EXPECT_EQ(object.window, window);
    EXPECT_EQ(MyGetProp(window, "MyProp"), &object);
    EXPECT_TRUE(boxes->boxes.empty()) << "the licence loaded";
}

TEST_F(InstallerDialogInProcess, TheLicenceFontIsCourierNewAtElevenTenthsOfTheDialogFont)
{
    LOGFONTW dialog_font{}, licence{};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof dialog_font,
                           &dialog_font));
    ASSERT_NE(object.licence_font, nullptr);
    ASSERT_TRUE(GetObjectW(object.licence_font, sizeof licence, &licence));
    EXPECT_EQ(licence.lfHeight, LONG(dialog_font.lfHeight * 1.1));
    EXPECT_EQ(licence.lfWeight, FW_NORMAL);
    EXPECT_STREQ(licence.lfFaceName, L"courier new");
    EXPECT_EQ(licence.lfCharSet, dialog_font.lfCharSet) << "the other fields are the dialog font's";
    EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageW(window, IDC_LICENCE_TEXT, WM_GETFONT, 0, 0)),
              object.licence_font);
}

TEST_F(InstallerDialogInProcess, OnlyTheLicenceEditIsColouredWhite)
{
    HDC dc = GetDC(window);
    const INT_PTR brush = on_ctlcolor_static(object, dc, GetDlgItem(window, IDC_LICENCE_TEXT));
    ASSERT_NE(object.white_brush, nullptr);
    EXPECT_EQ(brush, reinterpret_cast<INT_PTR>(object.white_brush));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(on_ctlcolor_static(object, dc, GetDlgItem(window, IDC_LICENCE_TEXT)), brush) << "made once";

    // The calls above left the background white. Another colour is set so that white found below
    // could come just from the call for the label.
    SetBkColor(dc, RGB(1, 2, 3));
    const INT_PTR other = on_ctlcolor_static(object, dc, GetDlgItem(window, IDC_SERVER_NAME_LABEL));
    EXPECT_NE(other, brush);
    EXPECT_EQ(other, DefWindowProcW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                    reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_SERVER_NAME_LABEL))));
    EXPECT_NE(GetBkColor(dc), RGB(255, 255, 255));
    ReleaseDC(window, dc);
}

TEST(InstallerDialogWithoutObject, PaintsNothingButStillValidates)
{
    MessageBoxRecorder boxes;
    module_instance = setup_resources();
    HWND window = CreateDialogParamW(module_instance, L"INSTALL_DLG", nullptr, installer_dialog_proc, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(MyGetProp(window, "MyProp"), nullptr);
    // UpdateWindow sends WM_PAINT at once, but only while there is an update region, so the window
    // is invalidated first; the result can then be checked without a message loop.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "a paint request left pending would repeat forever";
    DestroyWindow(window);
    // Counts on the other suite's shared window being gone: GoogleTest finishes one suite,
    // teardown included, before it starts another.
    EXPECT_EQ(my_count(window_prop_table), 0u);
    module_instance = nullptr;
}

} // namespace
