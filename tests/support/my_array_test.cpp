/*
 * Drives the array through allocation, insertion, removal, resizing and release, checking both the
 * 1 or 0 that each call returns and the state it leaves behind. The size is held in bytes next to
 * an element size, and the element count follows from the two, so the tests read those fields
 * directly. An element size must be set before anything can be added. Where memory is refused, a
 * recorder created at the start of the test collects the message boxes, and their wording is
 * compared too.
 */
#include "support/my_array.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "common/doubles/message_box_recorder.h"

namespace {

// Reads the block as ints, so it is meaningful only while the element size is that of an int. An
// array without a block has a count of zero and gives an empty vector.
std::vector<int> contents(const MyArray& array)
{
    const int* items = array.as<int>();
    return std::vector<int>(items, items + my_count(array));
}

// Appends without clearing, so values land behind whatever the array already holds. The element
// size is set first because an append to an array without one returns 0. A failed assertion leaves
// only this helper; the calling test runs on.
void fill(MyArray& array, std::initializer_list<int> values)
{
    array.element_size = sizeof(int);
    for (int value : values)
        ASSERT_EQ(my_append(array, &value, 1), 1);
}

TEST(MyArray, MallocZeroFillsAndZeroCountsKeepTheElementSize)
{
    MyArray array;
    ASSERT_EQ(my_malloc(array, 3, 4), 1);
    EXPECT_EQ(array.byte_size, 12u);
    EXPECT_EQ(contents(array), (std::vector<int>{0, 0, 0}));

    // A request for nothing succeeds: the old block goes, no new one is made, and the element size
    // passed in is still stored.
    EXPECT_EQ(my_malloc(array, 0, 8), 1);
    EXPECT_EQ(array.items, nullptr);
    EXPECT_EQ(array.byte_size, 0u);
    EXPECT_EQ(array.element_size, 8u);
    // With an element size of 0 there is nothing to divide the byte size by, yet the count must
    // still come out as 0.
    EXPECT_EQ(my_malloc(array, 5, 0), 1);
    EXPECT_EQ(array.items, nullptr);
    EXPECT_EQ(my_count(array), 0u);
}

TEST(MyArray, OutOfMemoryIsReportedAndReleasesTheOldContents)
{
    MessageBoxRecorder recorder;
    MyArray array;
    fill(array, {1, 2});

    // 4294967295 bytes: the count shown as the signed number -1.
    EXPECT_EQ(my_malloc(array, 4294967295u, 1), 0);
    EXPECT_EQ(array.items, nullptr);
    EXPECT_EQ(array.byte_size, 0u);
    EXPECT_EQ(array.element_size, 1u);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, L"Cannot allocate memory (my_malloc) !\nbytes = -1");
    EXPECT_EQ(recorder.boxes[0].caption, L"DWEX");
    EXPECT_EQ(recorder.boxes[0].style, UINT(MB_TASKMODAL | MB_ICONWARNING));
    EXPECT_EQ(recorder.boxes[0].owner, nullptr);
    EXPECT_FALSE(recorder.boxes[0].ansi);
}

TEST(MyArray, MallocForOverwriteSizesAndFailsAsMallocDoes)
{
    MessageBoxRecorder recorder;
    MyArray array;
    fill(array, {1, 2});
    // Only the sizes and the presence of a block are checked; the values in it are not compared,
    // since the caller is expected to write them.
    ASSERT_EQ(my_malloc_for_overwrite(array, 3, 4), 1);
    EXPECT_NE(array.items, nullptr);
    EXPECT_EQ(array.byte_size, 12u);
    EXPECT_EQ(array.element_size, 4u);

    EXPECT_EQ(my_malloc_for_overwrite(array, 0, 8), 1);
    EXPECT_EQ(array.items, nullptr);
    EXPECT_EQ(array.byte_size, 0u);
    EXPECT_EQ(array.element_size, 8u);
    EXPECT_TRUE(recorder.boxes.empty());

    // The zero-count call left an element size of 8 and no block, so this sets up ints again and
    // gives the failing call something to release.
    fill(array, {1, 2});
    EXPECT_EQ(my_malloc_for_overwrite(array, 4294967295u, 1), 0);
    EXPECT_EQ(array.items, nullptr);
    EXPECT_EQ(array.byte_size, 0u);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    // The message is the same as for my_malloc, function name included.
    EXPECT_EQ(recorder.boxes[0].text, L"Cannot allocate memory (my_malloc) !\nbytes = -1");
    EXPECT_EQ(recorder.boxes[0].caption, L"DWEX");
}

TEST(MyArray, ByteCountsThatOverflowThirtyTwoBitsFailInsteadOfWrapping)
{
    MessageBoxRecorder recorder;
    MyArray array;
    // 0x10001 * 0x10000 wraps to 0x10000 in 32 bits: a wrapped block would be
    // far too small for what the caller then writes.
    EXPECT_EQ(my_malloc(array, 0x10001, 0x10000), 0);
    EXPECT_EQ(array.items, nullptr);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    // The full product is reported: 65537 * 65536 = 4295032832, which no longer fits in 32 bits,
    // unlike the 4294967295 that is shown as -1.
    EXPECT_EQ(recorder.boxes[0].text, L"Cannot allocate memory (my_malloc) !\nbytes = 4295032832");

    fill(array, {7});
    array.element_size = 4; // one element, then ask for 2^30 more: 2^32 + 4 bytes
    // Wrapped to 32 bits, the new size would be 4 bytes, just what is already held, and the call
    // would pass for a success. A failed my_realloc keeps the old elements, whereas a failed
    // my_malloc releases them.
    EXPECT_EQ(my_realloc(array, 0x40000001), 0);
    EXPECT_EQ(contents(array), (std::vector<int>{7}));

    std::vector<char> data(16);
    MyArray wide;
    wide.element_size = 0x10000;
    ASSERT_EQ(my_malloc(wide, 1, 0x10000), 1);
    // One element of 0x10000 bytes is held and 0x10000 more are asked for, 2^32 + 0x10000 bytes in
    // all. The source has only 16 bytes, so the call has to fail before it copies from it.
    EXPECT_EQ(my_insert(wide, 1, data.data(), 0x10000), 0);
    EXPECT_EQ(wide.byte_size, 0x10000u);
    EXPECT_EQ(recorder.boxes.back().text, L"Cannot allocate memory (my_realloc)");
}

TEST(MyArray, InsertFollowsItsRulesInOrder)
{
    MyArray blank;
    const int x = 5;
    // Index, data and count are all acceptable here, so the missing element size alone causes the
    // refusal.
    EXPECT_EQ(my_insert(blank, 0, &x, 1), 0) << "a blank array has no element size";
    EXPECT_EQ(my_append(blank, &x, 1), 0);

    MyArray array;
    array.element_size = sizeof(int);
    ASSERT_EQ(my_append(array, &x, 1), 1);
    EXPECT_EQ(array.byte_size, sizeof(int)) << "exactly one element, no spare room";

    fill(array, {6, 7}); // [5, 6, 7]
    const int pair[2] = {10, 11};
    // With three elements, 3 is the last index accepted and 4 is the first one refused. None of
    // the refused calls may change the contents, which are compared once after the group.
    EXPECT_EQ(my_insert(array, 4, pair, 1), 0) << "past the end";
    EXPECT_EQ(my_insert(array, -1, pair, 1), 0) << "negative index";
    EXPECT_EQ(my_insert(array, 1, pair, -1), 0) << "negative count";
    EXPECT_EQ(my_insert(array, 1, nullptr, 0), 0) << "null data, even for nothing";
    EXPECT_EQ(my_insert(array, 1, pair, 0), 1);
    EXPECT_EQ(contents(array), (std::vector<int>{5, 6, 7}));

    // The elements from index 1 on, 6 and 7, move up by two places before 10 and 11 take the gap.
    ASSERT_EQ(my_insert(array, 1, pair, 2), 1);
    EXPECT_EQ(contents(array), (std::vector<int>{5, 10, 11, 6, 7}));
    ASSERT_EQ(my_insert(array, 5, &x, 1), 1) << "the element count appends";
    ASSERT_EQ(my_insert(array, 0, &x, 1), 1);
    EXPECT_EQ(contents(array), (std::vector<int>{5, 5, 10, 11, 6, 7, 5}));
}

TEST(MyArray, RemoveClosesTheGapAndKeepsTheElementSize)
{
    MyArray array;
    fill(array, {1, 2, 3});
    // Index 3 equals the count: my_insert accepts that as an append, but there is no element there
    // to remove.
    EXPECT_EQ(my_remove(array, 3), 0);
    EXPECT_EQ(my_remove(array, -1), 0);
    ASSERT_EQ(my_remove(array, 0), 1);
    EXPECT_EQ(contents(array), (std::vector<int>{2, 3}));
    ASSERT_EQ(my_remove(array, 1), 1);
    EXPECT_EQ(contents(array), (std::vector<int>{2}));
    // Removing the only element left gives up the block as well, instead of keeping an empty one.
    ASSERT_EQ(my_remove(array, 0), 1);
    EXPECT_EQ(array.items, nullptr);
    EXPECT_EQ(array.byte_size, 0u);
    EXPECT_EQ(array.element_size, sizeof(int));
    EXPECT_EQ(my_remove(array, 0), 0);

    const int again = 9;
    ASSERT_EQ(my_append(array, &again, 1), 1) << "element size survives the last removal";
    EXPECT_EQ(contents(array), (std::vector<int>{9}));
}

TEST(MyArray, ReallocZeroFillsGrowthAndReleasesOnZeroOrNegative)
{
    MyArray array;
    fill(array, {4});
    // Growing from one element to three keeps the first 4 bytes and zeroes the 8 after them.
    ASSERT_EQ(my_realloc(array, 3), 1);
    EXPECT_EQ(contents(array), (std::vector<int>{4, 0, 0}));
    ASSERT_EQ(my_realloc(array, 1), 1);
    EXPECT_EQ(contents(array), (std::vector<int>{4}));
    // The first pass starts from [4] and releases [4, 1]; the second starts empty and releases
    // [1]. A negative count is handled as zero and is not an error.
    for (int count : {0, -3}) {
        fill(array, {1});
        ASSERT_EQ(my_realloc(array, count), 1);
        EXPECT_EQ(array.items, nullptr);
        EXPECT_EQ(array.byte_size, 0u);
        EXPECT_EQ(array.element_size, sizeof(int));
    }
}

TEST(MyArray, FreeClearsTheElementSizeToo)
{
    MyArray array;
    fill(array, {1, 2});
    my_free(array);
    EXPECT_EQ(array.items, nullptr);
    EXPECT_EQ(array.byte_size, 0u);
    EXPECT_EQ(array.element_size, 0u);
    const int x = 1;
    // Unlike a release through my_realloc or the last my_remove, my_free leaves an array that
    // takes nothing until an element size is set again.
    EXPECT_EQ(my_append(array, &x, 1), 0);
    my_free(array); // on a blank array: nothing but the cleared fields
    EXPECT_EQ(array.element_size, 0u);
}

} // namespace
