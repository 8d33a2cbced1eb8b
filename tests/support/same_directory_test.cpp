/*
 * Checks that same_directory gives 1 for two spellings of one folder path and 0 for different
 * paths. One table of pairs drives a single loop, so a new case is one more row.
 */
#include "support/same_directory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SameDirectory, NamesAreComparedAsWindowsComparesThem)
{
    // Case, slash direction and trailing separators must not count: "C:\KADRY" with two
    // backslashes after it equals "C:\KADRY/", and "C:\" equals "c:".
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        int same;
    } cases[] = {
        {L"C:\\KADRY", L"C:\\KADRY", 1},
        {L"C:\\KADRY", L"c:\\kadry", 1},
        {L"C:\\KADRY I PŁACE", L"c:\\Kadry i Płace", 1}, // Polish letters have their case too
        {L"C:\\KADRY\\", L"C:\\KADRY", 1},
        {L"C:\\KADRY\\\\", L"C:\\KADRY/", 1},
        {L"C:\\", L"c:", 1},
        {L"C:\\KADRY", L"C:\\KADRY2", 0},
        {L"C:\\KADRY", L"D:\\KADRY", 0},
        {L"D:\\Dane", L"C:\\KADRY", 0},
        {L"C:\\KADRY I PLACE", L"C:\\KADRY I PŁACE", 0}, // a letter is not its look-alike
        {L"C:\\KADRY", L"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(same_directory(c.a, c.b), c.same) << testing::PrintToString(std::wstring(c.a)) << " and "
                                                    << testing::PrintToString(std::wstring(c.b));
        EXPECT_EQ(same_directory(c.b, c.a), c.same) << "either way round";
    }
}

} // namespace
