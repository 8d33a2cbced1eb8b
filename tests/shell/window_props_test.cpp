// The window property table, in this process, with its boxes recorded.
#include "shell/window_props.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/doubles/message_box_recorder.h"
#include "common/driver/window_prop_view.h"

namespace {

// Numbers stand in for windows and objects. The table hands them back as they were stored, so no
// real window is needed and nothing may be done with them but comparing.
HWND fake_window(uintptr_t n) { return reinterpret_cast<HWND>(n); }
void* object(uintptr_t n) { return reinterpret_cast<void*>(n); }

// The table is global, so it is released before and after each test. The recorder catches the
// message boxes, which would otherwise wait for a user.
class WindowProps : public testing::Test {
protected:
    void SetUp() override { release_window_prop_table(); }
    void TearDown() override { release_window_prop_table(); }

    MessageBoxRecorder boxes;
};

TEST_F(WindowProps, AnEmptyTableAnswersNullWithoutAMessage)
{
    // Known, unknown, wrongly cased and empty names all get the same answer, because an empty
    // table is left before the name is looked at.
    for (const char* name : {"MyProp", "NoSuchName", "myprop", ""}) {
        EXPECT_EQ(MyGetProp(fake_window(1), name), nullptr) << name;
        EXPECT_EQ(MyRemoveProp(fake_window(1), name), nullptr) << name;
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(window_prop_table.byte_size, 0u);
}

TEST_F(WindowProps, UnknownNamesAreRefusedWithTheOperationsCaption)
{
    // One entry has to be there first: with an empty table the lookups below would return before
    // checking their names and show no box.
    ASSERT_EQ(MySetProp(fake_window(1), "MyProp", object(10)), 1);
    EXPECT_EQ(MySetProp(fake_window(1), "myprop", object(11)), 0) << "names are case-sensitive";
    EXPECT_EQ(MyGetProp(fake_window(1), "Anchor"), nullptr);
    EXPECT_EQ(MyRemoveProp(fake_window(1), "MyProp "), nullptr);

    // In the order of the three calls above. The last name ends in a space of its own, hence the
    // two spaces before the dots.
    const struct {
        const wchar_t* caption;
        const wchar_t* text;
    } expected[] = {
        {L"My SetProp", L"Unknown window property: myprop ..."},
        {L"My GetProp", L"Unknown window property: Anchor ..."},
        {L"My RemoveProp", L"Unknown window property: MyProp  ..."},
    };
    // Must stop the test on a wrong count, since the loop below indexes the recorded boxes by the
    // expected ones.
    ASSERT_EQ(boxes.boxes.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const RecordedBox& box = boxes.boxes[i];
        EXPECT_EQ(box.caption, expected[i].caption);
        EXPECT_EQ(box.text, expected[i].text);
        EXPECT_EQ(box.style, UINT(MB_TASKMODAL | MB_ICONWARNING));
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_TRUE(box.ansi);
    }
    // The refused calls left the stored entry as it was.
    EXPECT_EQ(window_prop_pairs(), (std::vector<std::pair<HWND, void*>>{{fake_window(1), object(10)}}));
}

TEST_F(WindowProps, KnownButUnusedNamesAreSilent)
{
    ASSERT_EQ(MySetProp(fake_window(1), "MyProp", object(10)), 1);
    // These names pass the check but have no entry for this window, so null comes back without a
    // box.
    for (const char* name : {"Anch_OrgW", "Anch_OrgH", "Anch_Left", "Anch_Top", "Anch_Right", "Anch_Bottom",
                             "Anch_OldProcProp", "DwStyleProp"}) {
        EXPECT_EQ(MyGetProp(fake_window(1), name), nullptr) << name;
        EXPECT_EQ(MyRemoveProp(fake_window(1), name), nullptr) << name;
    }
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_EQ(MySetProp(fake_window(1), "DwStyleProp", object(20)), 1);
    EXPECT_EQ(MyGetProp(fake_window(1), "DwStyleProp"), object(20));
    EXPECT_EQ(MyGetProp(fake_window(1), "MyProp"), object(10)) << "each name has its own index";
}

// Storing appends and does not replace. Lookup and removal both take the first match, so 10 hides
// 11 until it is removed, and a second removal is needed to clear the property.
TEST_F(WindowProps, TheSamePropertyStoredTwiceGivesTheFirstUntilItIsRemoved)
{
    ASSERT_EQ(MySetProp(fake_window(1), "MyProp", object(10)), 1);
    ASSERT_EQ(MySetProp(fake_window(1), "MyProp", object(11)), 1);
    EXPECT_EQ(my_count(window_prop_table), 2u);
    EXPECT_EQ(MyGetProp(fake_window(1), "MyProp"), object(10));
    EXPECT_EQ(MyRemoveProp(fake_window(1), "MyProp"), object(10));
    EXPECT_EQ(MyGetProp(fake_window(1), "MyProp"), object(11));
    EXPECT_EQ(MyRemoveProp(fake_window(1), "MyProp"), object(11));
    EXPECT_EQ(MyGetProp(fake_window(1), "MyProp"), nullptr);
}

TEST_F(WindowProps, RemovingOneWindowsTripleKeepsTheOthersInOrder)
{
    // Windows 1, 2 and 3 get objects 10, 20 and 30, so a wrong entry can be told by its value.
    for (uintptr_t w : {1, 2, 3})
        ASSERT_EQ(MySetProp(fake_window(w), "MyProp", object(10 * w)), 1);
    EXPECT_EQ(MyRemoveProp(fake_window(2), "MyProp"), object(20));
    // The entry behind the gap moves up, which leaves 1 and 3 in their old order.
    EXPECT_EQ(window_prop_pairs(),
              (std::vector<std::pair<HWND, void*>>{{fake_window(1), object(10)}, {fake_window(3), object(30)}}));
    EXPECT_EQ(MyGetProp(fake_window(3), "MyProp"), object(30));
    EXPECT_EQ(MyGetProp(fake_window(2), "MyProp"), nullptr);
    EXPECT_EQ(MyRemoveProp(fake_window(4), "MyProp"), nullptr) << "another window: nothing removed";
    EXPECT_EQ(my_count(window_prop_table), 2u);
}

TEST_F(WindowProps, ANullWindowStoresNothingButSetsTheElementSize)
{
    EXPECT_EQ(MySetProp(nullptr, "MyProp", object(10)), 0);
    EXPECT_EQ(MySetProp(nullptr, "NoSuchName", object(10)), 0) << "the window is tested first";
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(window_prop_table.byte_size, 0u);
    // The size is set even by a refused call, before any entry exists.
    EXPECT_EQ(window_prop_table.element_size, sizeof(WindowPropTriple));

    // The table is filled now, so the silence about the unknown name below comes from the null
    // window and not from an empty table.
    ASSERT_EQ(MySetProp(fake_window(1), "MyProp", object(10)), 1);
    EXPECT_EQ(MyGetProp(nullptr, "MyProp"), nullptr);
    EXPECT_EQ(MyRemoveProp(nullptr, "NoSuchName"), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(my_count(window_prop_table), 1u);
}

TEST_F(WindowProps, AfterTheLastRemovalTheTableIsEmptyAndStoresAgain)
{
    ASSERT_EQ(MySetProp(fake_window(1), "MyProp", object(10)), 1);
    EXPECT_EQ(MyRemoveProp(fake_window(1), "MyProp"), object(10));
    EXPECT_EQ(my_count(window_prop_table), 0u);
    // Removing the last entry also gives up the storage, so the store further down has to work
    // from a null pointer again.
    EXPECT_EQ(window_prop_table.items, nullptr);
    EXPECT_EQ(MyGetProp(fake_window(1), "NoSuchName"), nullptr);
    EXPECT_TRUE(boxes.boxes.empty()) << "an empty table does not look at the name";

    ASSERT_EQ(MySetProp(fake_window(2), "MyProp", object(20)), 1);
    EXPECT_EQ(MyGetProp(fake_window(2), "MyProp"), object(20));
}

TEST_F(WindowProps, ANameTooLongForTheBoxIsLeftOutNotCut)
{
    ASSERT_EQ(MySetProp(fake_window(1), "MyProp", object(10)), 1);
    // 300 characters do not fit the box text. The name is dropped as a whole, which leaves the
    // fixed words and the dots; a filled table is needed to get as far as the box at all.
    const std::string long_name(300, 'x');
    EXPECT_EQ(MyGetProp(fake_window(1), long_name.c_str()), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"Unknown window property: ...");
}

TEST_F(WindowProps, ReleaseClearsAllThreeFields)
{
    ASSERT_EQ(MySetProp(fake_window(1), "MyProp", object(10)), 1);
    release_window_prop_table();
    EXPECT_EQ(window_prop_table.items, nullptr);
    EXPECT_EQ(window_prop_table.byte_size, 0u);
    // The element size goes back to 0 too; the next MySetProp sets it again.
    EXPECT_EQ(window_prop_table.element_size, 0u);
}

} // namespace
