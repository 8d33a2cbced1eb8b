/*
 * Checks the conversions between wide text and the ANSI code page, which leave their size and
 * element size in the caller's MyArray, and two small wide-string helpers. The Polish rows hold
 * only under code page 1250; the first test reports a wrong one, but its ASSERT ends that test
 * alone and the others still run.
 */
#include "support/text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Text, TheTestsRunInTheWindows1250CodePage)
{
    ASSERT_EQ(GetACP(), 1250u) << "the Polish conversion cases need LC_ALL=pl_PL.UTF-8 under Wine";
}

TEST(Text, EmptyTextsGiveOneZeroElement)
{
    MyArray ansi;
    const char* a = to_ansi(ansi, L"");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(ansi.element_size, 1u);
    EXPECT_EQ(my_count(ansi), 1u);

    MyArray wide;
    const wchar_t* w = to_wide(wide, "");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(wide.element_size, 2u);
    EXPECT_EQ(my_count(wide), 1u);
}

TEST(Text, ToAnsiKeepsOneBytePerPolishLetterAndSaysWhatItCouldNotCarry)
{
    struct Case {
        const wchar_t* wide;
        // A \x escape takes in every hex digit that follows, so a byte before a digit or a letter
        // a to f needs the literal split; "ma\xB3pa" works because p is no hex digit.
        const char* ansi; // Windows-1250 bytes
        bool exact;
    };
    const Case cases[] = {
        {L"localhost:", "localhost:", true},
        {L"małpa", "ma\xB3pa", true},
        {L"Zażółć gęślą jaźń", "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1", true},
        {L"x\u6F22y", "x?y", false}, // outside the code page: the default character
        {L"Kadry Жółw", "Kadry ?\xF3\xB3w", false},
        {L"\u0101\u0107", "?\xE6", false}, // no look-alike: the best fit would give "a"
        {L"?", "?", true},                 // a question mark of its own is no replacement
    };
    for (const Case& c : cases) {
        MyArray array;
        bool exact = !c.exact; // the conversion must set it
        const char* converted = to_ansi(array, c.wide, &exact);
        ASSERT_NE(converted, nullptr);
        EXPECT_STREQ(converted, c.ansi);
        EXPECT_EQ(exact, c.exact) << c.ansi;
        EXPECT_EQ(array.byte_size, std::strlen(c.ansi) + 1) << "the text and exactly one zero";
        EXPECT_EQ(array.element_size, 1u);
    }
}

TEST(Text, ToWideReadsTheAnsiCodePage)
{
    MyArray array;
    const wchar_t* converted = to_wide(array, "Umowa Licencyjna: zainstalowa\xE6, u\xBFywa\xE6");
    ASSERT_NE(converted, nullptr);
    EXPECT_STREQ(converted, L"Umowa Licencyjna: zainstalować, używać");
    // my_count is in elements, not bytes, and includes the closing zero.
    EXPECT_EQ(my_count(array), wcslen(converted) + 1);
    EXPECT_EQ(array.element_size, 2u);
}

TEST(Text, ConversionReplacesWhatTheArrayHeld)
{
    MyArray array;
    ASSERT_EQ(my_malloc(array, 10, 8), 1);
    ASSERT_STREQ(to_wide(array, "ab"), L"ab");
    // "ab" and its zero are 3 elements of 2 bytes, so 6: the size follows the new text, not the
    // earlier 10 by 8 allocation.
    EXPECT_EQ(array.byte_size, 6u);

    EXPECT_EQ(to_ansi(array, nullptr), nullptr);
    EXPECT_EQ(array.byte_size, 6u) << "a null text leaves the array alone";
}

// wide_differs gives 1 whichever text sorts first, unlike the signed result of wcscmp.
TEST(Text, WideDiffersAndWideFind)
{
    EXPECT_EQ(wide_differs(L"abc", L"abc"), 0);
    EXPECT_EQ(wide_differs(L"", L""), 0);
    EXPECT_EQ(wide_differs(L"abc", L"abd"), 1);
    EXPECT_EQ(wide_differs(L"ab", L"abc"), 1);
    EXPECT_EQ(wide_differs(L"abc", L"ab"), 1);
    EXPECT_EQ(wide_differs(L"", L"a"), 1);
    EXPECT_EQ(wide_differs(L"Ab", L"ab"), 1);

    // Kept in one variable because the next check compares addresses, and equal literals need not
    // share one.
    const wchar_t* text = L"x\ny\n";
    EXPECT_EQ(wide_find(text, L'\n'), text + 1);
    EXPECT_EQ(wide_find(L"xy", L'\n'), nullptr);
    // Unlike wcschr, a search for zero does not find the terminator.
    EXPECT_EQ(wide_find(text, 0), nullptr);
}

} // namespace
