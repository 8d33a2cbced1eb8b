/*
 * Looks up crafted packed resources with find_raw_resource and unpacks them with unpack_resource,
 * covering the good outcome and the ways either step refuses. The lookup takes no module argument,
 * so a test first points module_instance at a module through ModuleInstanceScope, and the
 * PackedView that the lookup fills is what goes on to the unpacking. Most output arrays are filled
 * with old data first, so that a failure which left them untouched would show. A
 * MessageBoxRecorder, where a test has one, tells whether a refusal was silent or shown to the
 * user.
 */
#include "payload/packed_resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/doubles/message_box_recorder.h"
#include "common/machine/whole_file.h"
#include "payload_test_support.h"
#include "sample_payload.h"
#include "support/module_instance.h"

namespace {

// The length is given explicitly, so zero bytes inside the data are kept and a wrong byte_size
// shows in the comparison.
std::string read_whole_file(const MyArray& array) { return std::string(array.as<const char>(), array.byte_size); }

void fill_with_old_data(MyArray& array)
{
    // Neither 3 nor 4 equals the element size of 1 that an unpacked array must have, so leftovers
    // cannot pass for a result. A failed ASSERT leaves only this helper, not the test that called
    // it.
    ASSERT_EQ(my_malloc(array, 3, 4), 1);
    std::memset(array.items, 0x55, array.byte_size);
}

TEST(PackedResource, FindGivesTheResourceBytesWhereTheModuleHoldsThem)
{
    ModuleInstanceScope module(crafted_resources());
    HRSRC found = FindResourceW(crafted_resources(), L"GOOD", RT_RCDATA);
    ASSERT_NE(found, nullptr);
    const void* held = LockResource(LoadResource(crafted_resources(), found));
    PackedView view;
    ASSERT_EQ(find_raw_resource(view, L"GOOD"), 1);
    EXPECT_EQ(view.bytes, held);
    EXPECT_EQ(view.size, SizeofResource(crafted_resources(), found));
    ASSERT_GT(view.size, 6u);
    const unsigned char* bytes = view.bytes;
    // The unpacked length stands first, low byte first: 2C 01 00 00 would read as 0x2C | 0x01 << 8
    // = 300. The zlib stream follows it at byte 4.
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, int(sample_payload_size));
    EXPECT_EQ(bytes[4], 0x78); // zlib header at the default level
    EXPECT_EQ(bytes[5], 0x9C);

    MyArray unpacked;
    fill_with_old_data(unpacked);
    ASSERT_EQ(unpack_resource(unpacked, view), 1);
    EXPECT_EQ(unpacked.element_size, 1u);
    EXPECT_EQ(read_whole_file(unpacked), std::string(sample_payload));
}

TEST(PackedResource, FindFailsWithABlankViewWithoutNameModuleOrResource)
{
    MessageBoxRecorder recorder;
    PackedView view;
    {
        ModuleInstanceScope module(crafted_resources());
        // The view is filled before each failing call, so the blank values checked afterwards must
        // have been written by that call.
        ASSERT_EQ(find_raw_resource(view, L"GOOD"), 1);
        EXPECT_EQ(find_raw_resource(view, nullptr), 0);
        EXPECT_EQ(view.bytes, nullptr);
        EXPECT_EQ(view.size, 0u);
        ASSERT_EQ(find_raw_resource(view, L"GOOD"), 1);
        EXPECT_EQ(find_raw_resource(view, L"NO_SUCH_RESOURCE"), 0);
        EXPECT_EQ(view.bytes, nullptr);
        EXPECT_EQ(view.size, 0u);
    }
    // FindResourceW itself takes a null module to mean the running executable; find_raw_resource
    // has to answer 0 instead.
    ModuleInstanceScope no_module(nullptr);
    EXPECT_EQ(find_raw_resource(view, L"GOOD"), 0);
    EXPECT_EQ(view.bytes, nullptr);
    EXPECT_TRUE(recorder.boxes.empty());
}

// A resource of no bytes still exists, so the lookup returns 1, but it lacks even the four length
// bytes, so unpacking returns 0 and leaves the array empty.
TEST(PackedResource, AnEmptyResourceIsFoundButDoesNotUnpack)
{
    ModuleInstanceScope module(crafted_resources());
    PackedView view;
    ASSERT_EQ(find_raw_resource(view, L"EMPTY"), 1);
    EXPECT_EQ(view.size, 0u);
    MyArray unpacked;
    fill_with_old_data(unpacked);
    EXPECT_EQ(unpack_resource(unpacked, view), 0);
    EXPECT_EQ(unpacked.items, nullptr);
    EXPECT_EQ(unpacked.byte_size, 0u);
}

// A crafted resource and what unpack_resource must return for it: 1 for the whole sample, 0 for a
// refusal.
struct UnpackCase {
    const wchar_t* resource;
    int result;
};

class UnpackCrafted : public testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackCrafted, UnpacksExactlyTheDeclaredLengthOrNothing)
{
    MessageBoxRecorder recorder;
    ModuleInstanceScope module(crafted_resources());
    PackedView view;
    // The lookup does not judge the contents: it has to succeed for the unusable resources too, so
    // that the refusal comes from unpack_resource.
    ASSERT_EQ(find_raw_resource(view, GetParam().resource), 1);
    MyArray unpacked;
    fill_with_old_data(unpacked); // discarded whatever the outcome
    ASSERT_EQ(unpack_resource(unpacked, view), GetParam().result);
    if (GetParam().result) {
        EXPECT_EQ(read_whole_file(unpacked), std::string(sample_payload));
    } else {
        EXPECT_EQ(unpacked.items, nullptr);
        EXPECT_EQ(unpacked.byte_size, 0u);
    }
    EXPECT_TRUE(recorder.boxes.empty());
}

// Only the first two rows must give the sample text. Each of the others must return 0, empty the
// array and show no message box.
INSTANTIATE_TEST_SUITE_P(Resources, UnpackCrafted,
                         testing::Values(UnpackCase{L"GOOD", 1}, UnpackCase{L"TRAILING_BYTES", 1},
                                         UnpackCase{L"FOUR_BYTES", 0}, UnpackCase{L"ZERO_LENGTH", 0},
                                         UnpackCase{L"LENGTH_PLUS_ONE", 0}, UnpackCase{L"LENGTH_MINUS_ONE", 0},
                                         UnpackCase{L"DAMAGED", 0}, UnpackCase{L"CUT_OFF", 0}));

TEST(PackedResource, AnUnallocatableLengthShowsTheArrayMessageAndFails)
{
    MessageBoxRecorder recorder;
    ModuleInstanceScope module(crafted_resources());
    PackedView view;
    ASSERT_EQ(find_raw_resource(view, L"HUGE_LENGTH"), 1);
    MyArray unpacked;
    EXPECT_EQ(unpack_resource(unpacked, view), 0);
    EXPECT_EQ(unpacked.items, nullptr);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    // The count is shown as a signed number: a 32-bit length with all bits set, 0xFFFFFFFF, reads
    // as -1.
    EXPECT_EQ(recorder.boxes[0].text, L"Cannot allocate memory (my_malloc) !\nbytes = -1");
    EXPECT_EQ(recorder.boxes[0].caption, L"DWEX");
}

// A default PackedView has no bytes to read a length from. The refusal must still drop what the
// array held before the call.
TEST(PackedResource, UnpackRejectsAViewWithoutBytes)
{
    MyArray unpacked;
    fill_with_old_data(unpacked);
    EXPECT_EQ(unpack_resource(unpacked, PackedView{}), 0);
    EXPECT_EQ(unpacked.items, nullptr);
}

} // namespace
