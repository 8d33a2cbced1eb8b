/*
 * Checks a fixed-capacity wide-character path whose capacity includes the terminating zero.
 * Assigning, joining and appending each either hold the complete result and return true, or return
 * false and leave the path empty, so a shortened path is never seen. A tiny buffer makes the
 * limits easy to reach, and the last test repeats the check at the capacity of the program's own
 * paths.
 */
#include "support/path_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Four characters and the zero.
using Small = PathBuffer<5>;

TEST(PathBuffer, StartsEmpty)
{
    const Small path;
    EXPECT_TRUE(path.empty());
    EXPECT_STREQ(path.c_str(), L"");
    EXPECT_EQ(Small::capacity, 5u);
}

TEST(PathBuffer, ATextFitsUpToOneCharacterLessThanTheCapacity)
{
    const struct {
        const wchar_t* text;
        bool fits;
    } rows[] = {
        {L"", true},
        {L"abcd", true},   // exactly full with its zero
        {L"abcde", false}, // one over: no room for the zero
        {L"abcdefgh", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        Small path;
        // Old text is put in first, so that a refused assign which left it in place would be
        // noticed.
        path.assign(L"x");
        EXPECT_EQ(path.assign(row.text), row.fits);
        EXPECT_STREQ(path.c_str(), row.fits ? row.text : L"") << "never cut, nothing of the old text left";
    }
}

TEST(PathBuffer, AJoinPutsOneBackslashBetweenFolderAndName)
{
    // A join needs both lengths plus two, for the backslash and the zero: "ab" and "c" need 5 and
    // fit, "ab" and "cd" need 6 and do not. The backslash is added even when one part is empty, so
    // "abcd" with an empty name also needs 6.
    const struct {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* joined; // null: does not fit
    } rows[] = {
        {L"a", L"b", L"a\\b"},   {L"ab", L"c", L"ab\\c"}, // exactly full
        {L"ab", L"cd", nullptr},                          // one over
        {L"abcd", L"", nullptr}, {L"", L"abc", L"\\abc"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.folder) + L"|" + row.name));
        Small path;
        path.assign(L"old");
        EXPECT_EQ(path.join(row.folder, row.name), row.joined != nullptr);
        EXPECT_STREQ(path.c_str(), row.joined ? row.joined : L"");
    }
}

TEST(PathBuffer, AnAppendAddsToWhatIsHeldOrEmptiesThePath)
{
    Small path;
    ASSERT_TRUE(path.assign(L"ab"));
    EXPECT_TRUE(path.append(L"c"));
    EXPECT_TRUE(path.append(L"d")) << "exactly full";
    EXPECT_STREQ(path.c_str(), L"abcd");
    EXPECT_TRUE(path.append(L"")) << "nothing added still fits";
    // The text held before is dropped as well, so a caller that ignores the result is left with an
    // empty path and not with "abcd".
    EXPECT_FALSE(path.append(L"e")) << "one over";
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(path.append(L"abcd")) << "an emptied path takes a whole one again";
    EXPECT_STREQ(path.c_str(), L"abcd");
}

TEST(PathBuffer, APathOfTheProgramsDirectoriesHoldsTheirWholeCapacity)
{
    Path path;
    // The three places left over take the backslash, one letter and the zero; a second letter is
    // one too many.
    const std::wstring folder(path_capacity - 3, L'D');
    EXPECT_TRUE(path.join(folder.c_str(), L"x")) << "the folder, a backslash, one letter and the zero";
    EXPECT_EQ(std::wstring(path.c_str()), folder + L"\\x");
    EXPECT_FALSE(path.join(folder.c_str(), L"xy"));
    EXPECT_TRUE(path.empty());
}

} // namespace
