/*
 * Checks that formatted text either fits its buffer whole, with result 1, or is refused with 0 and
 * an empty buffer.
 */
#include "support/format.h"

#include <gtest/gtest.h>

namespace {

TEST(Format, FormatsWideAndAnsiTextsByExplicitWidth)
{
    wchar_t wide[64];
    ASSERT_EQ(format_text(wide, L"%ls\\%ls (%hs) %d", L"C:\\RORURID", L"velkaris.exe", "x", -1), 1);
    EXPECT_STREQ(wide, L"C:\\RORURID\\velkaris.exe (x) -1");

    char ansi[64];
    ASSERT_EQ(format_text(ansi, "Unknown window property: %hs ...", "MyProp"), 1);
    EXPECT_STREQ(ansi, "Unknown window property: MyProp ...");
}

TEST(Format, ARefusedResultIsEmptyNeverCut)
{
    // Room for five characters and the terminator: "abcde" just fits, "abcdef" does not. The
    // buffer still holds the earlier text when the refusal comes, so the refusal must clear it.
    wchar_t exact[6];
    EXPECT_EQ(format_text(exact, L"%ls", L"abcde"), 1);
    EXPECT_STREQ(exact, L"abcde");
    EXPECT_EQ(format_text(exact, L"%ls", L"abcdef"), 0) << "no room for the terminator";
    EXPECT_STREQ(exact, L"");
    EXPECT_EQ(format_text(exact, L"%ls\\%ls", L"abc", L"defgh"), 0);
    EXPECT_STREQ(exact, L"");

    char small[4];
    EXPECT_EQ(format_text(small, "%hs", "abcd"), 0);
    EXPECT_STREQ(small, "");
}

} // namespace
