/*
 * Runs write_array_to_file against real files in scratch directories and judges it by its return
 * value (1 or 0), the contents afterwards, the directory listing and the time spent. fill loads a
 * MyArray with the bytes to write. A missing directory or a directory as target must fail at once,
 * while an existing file that refuses the write is retried with pauses. After a failure the target
 * must be as it was, with no temporary file beside it.
 */
#include "payload/output_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/machine/scratch_directory.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"
#include "payload_test_support.h"
#include "support/scoped.h"

namespace {

// The ASSERT needs a function returning void, and its failure leaves only fill, not the calling
// test. An array may be filled again, as the replacement test does.
void fill(MyArray& array, const std::string& bytes)
{
    ASSERT_EQ(my_malloc(array, uint32_t(bytes.size()), 1), 1);
    std::memcpy(array.items, bytes.data(), bytes.size());
}

// Five attempts, each followed by a 100 ms pause, take at least this long; a
// write that gives up at once takes far less.
constexpr ULONGLONG five_pauses_ms = 480;

// Holds the file open without sharing, as another program writing it would.
ScopedFile lock(const std::wstring& path)
{
    // Share mode 0 refuses later opens for reading, writing or deleting until the handle closes,
    // so read access is enough to hold the file.
    return ScopedFile(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
}

// The second contents are shorter, 6 bytes after 26, so a file overwritten without being truncated
// would show the tail of the first.
TEST(WriteArrayToFile, ReplacesAnExistingFileRatherThanAppending)
{
    const std::wstring directory = fresh_scratch_directory(L"write_replaces");
    const std::wstring path = directory + L"\\demo.fdb";
    MyArray array;
    fill(array, "first, the longer contents");
    ASSERT_EQ(write_array_to_file(array, path.c_str()), 1);
    fill(array, "second");
    ASSERT_EQ(write_array_to_file(array, path.c_str()), 1);
    EXPECT_EQ(read_existing_file(path), "second");
    EXPECT_EQ(directory_listing(directory), L"demo.fdb");
}

TEST(WriteArrayToFile, AnEmptyArrayCreatesOrReplacesTheFile)
{
    const std::wstring directory = fresh_scratch_directory(L"write_empty");
    const std::wstring created = directory + L"\\new.txt", existing = directory + L"\\old.txt";
    EXPECT_TRUE(write_whole_file(existing, "old contents"));
    MyArray empty;
    EXPECT_EQ(write_array_to_file(empty, created.c_str()), 1);
    EXPECT_EQ(write_array_to_file(empty, existing.c_str()), 1);
    EXPECT_EQ(read_existing_file(created), "");
    EXPECT_EQ(read_existing_file(existing), "");
}

TEST(WriteArrayToFile, GivesUpOnAMissingDirectoryOrADirectoryAsTarget)
{
    const std::wstring directory = fresh_scratch_directory(L"write_no_target");
    CreateDirectoryW((directory + L"\\udf").c_str(), nullptr);
    MyArray array;
    fill(array, "bytes");
    // One clock covers both calls, so neither of them can have gone through the five pauses.
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(write_array_to_file(array, (directory + L"\\missing\\kr_udf.dll").c_str()), 0);
    EXPECT_EQ(write_array_to_file(array, (directory + L"\\udf").c_str()), 0);
    EXPECT_LT(GetTickCount64() - start, five_pauses_ms); // no retry
    EXPECT_EQ(directory_listing(directory), L"udf");
    EXPECT_EQ(directory_listing(directory + L"\\udf"), L"");
}

TEST(WriteArrayToFile, ALockedTargetIsTriedFiveTimesThenLeftAsItWas)
{
    const std::wstring directory = fresh_scratch_directory(L"write_locked");
    const std::wstring path = directory + L"\\firma.fdb";
    EXPECT_TRUE(write_whole_file(path, "the company's data"));
    ScopedFile held = lock(path);
    ASSERT_TRUE(held);
    MyArray array;
    fill(array, "replacement");

    // The bound is 480 ms rather than 500 because the tick count moves in coarse steps, typically
    // 10 to 16 ms, and may read slightly short.
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(write_array_to_file(array, path.c_str()), 0);
    // Five attempts, each followed by its pause.
    EXPECT_GE(GetTickCount64() - start, five_pauses_ms);
    held.reset();
    EXPECT_EQ(read_existing_file(path), "the company's data");
    EXPECT_EQ(directory_listing(directory), L"firma.fdb"); // no temporary file left behind
}

TEST(WriteArrayToFile, AReadOnlyTargetIsNotWritten)
{
    const std::wstring directory = fresh_scratch_directory(L"write_read_only");
    const std::wstring path = directory + L"\\place.chm";
    EXPECT_TRUE(write_whole_file(path, "help"));
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // Opens the file for writing to learn whether the attribute is honoured. The temporary handle
    // closes at the end of the condition, before the attribute is reset.
    if (ScopedFile(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))) {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "this file system lets the user write read-only files (Wine run as root)";
    }
    MyArray array;
    fill(array, "new help");
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(write_array_to_file(array, path.c_str()), 0);
    EXPECT_GE(GetTickCount64() - start, five_pauses_ms); // an existing file: retried
    EXPECT_EQ(read_existing_file(path), "help");
    EXPECT_EQ(directory_listing(directory), L"place.chm");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
