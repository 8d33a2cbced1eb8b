/*
 * Checks how paths are judged by their text alone: whether one is full, whether it lies in a
 * device namespace, how long its root is and whether two name the same directory. The tables use
 * paths that need not exist. Both separators count alike, and a null or empty path gets the answer
 * 0.
 */
#include "support/full_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FullPath, OnlyADriveRootOrANetworkShareIsFull)
{
    const struct {
        const wchar_t* path;
        int full;
    } cases[] = {
        {L"C:\\RORURID", 1},
        {L"c:/rorurid", 1},
        {L"C:\\", 1},
        {L"\\\\SERWER\\DANE", 1},
        {L"\\\\SERWER\\DANE\\KADRY", 1},
        {L"//serwer/dane", 1},
        {L"RORURID", 0},   // below the current directory
        {L"C:RORURID", 0}, // below the current directory of drive C:
        {L"\\RORURID", 0}, // below the root of the current drive
        {L".", 0},
        {L"..\\RORURID", 0},
        {L"\\\\\\RORURID", 0}, // no server name
        {L"\\\\SERWER", 0},    // a server without a share
        {L"\\\\SERWER\\", 0},
        {L"\\\\SERWER\\\\DANE", 0},
        {L"\\\\.\\C:\\RORURID", 0}, // the device namespaces
        {L"\\\\?\\C:\\RORURID", 0},
        {L"1:\\RORURID", 0},
        {L"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_full_path(c.path), c.full) << testing::PrintToString(c.path ? std::wstring(c.path) : L"(null)");
}

TEST(FullPath, TheDeviceNamespacesAreToldApart)
{
    // The prefix is complete only with its fourth character, a separator: "\\?\" alone counts,
    // while "\\?" and "\\?X\" do not. A server name that merely starts with a dot is still a
    // server.
    const struct {
        const wchar_t* path;
        int device;
    } cases[] = {
        {L"\\\\?\\C:\\RORURID", 1},
        {L"\\\\.\\C:\\RORURID", 1},
        {L"//?/C:/RORURID", 1},
        {L"\\\\?\\", 1},
        {L"\\\\?", 0},
        {L"\\\\?X\\C:", 0},
        {L"\\\\SERWER\\DANE", 0},
        {L"\\\\.SERWER\\DANE", 0},
        {L"C:\\RORURID", 0},
        {L"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_device_path(c.path), c.device)
            << testing::PrintToString(c.path ? std::wstring(c.path) : L"(null)");
}

// The part of a full path that is no folder of anybody's to replace.
TEST(FullPath, TheRootIsTheDriveOrTheShare)
{
    // A drive root counts its separator, so "C:\" gives 3. A share does not count one that follows
    // it: "\\SERWER\DANE" is 2 + 6 + 1 + 4 = 13, with or without more behind it. A path that is
    // not full has no root and gives 0.
    const struct {
        const wchar_t* path;
        size_t root; // characters
    } cases[] = {
        {L"C:\\RORURID", 3},
        {L"d:/Wspólne/Kadry", 3},
        {L"C:\\", 3},
        {L"\\\\SERWER\\DANE\\KADRY", 13},
        {L"//serwer/dane", 13},
        {L"\\\\SERWER\\DANE\\", 13},
        {L"RORURID", 0},
        {L"\\\\SERWER", 0},
        {L"\\\\?\\C:\\RORURID", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(root_length(c.path), c.root) << testing::PrintToString(c.path ? std::wstring(c.path) : L"(null)");
}

TEST(FullPath, TheSameDirectoryWhateverItsSeparatorsAndCase)
{
    // Case, the kind of separator, doubled separators and a trailing one make no difference, but
    // letters do: PLACE and PŁACE are two directories.
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        int same;
    } cases[] = {
        {L"C:\\KADRY I PŁACE", L"c:\\kadry i płace", 1},
        {L"C:\\KADRY", L"C:/KADRY/", 1},
        {L"C:\\KADRY", L"C:\\\\KADRY\\", 1},
        {L"C:\\", L"c:/", 1},
        {L"\\\\SERWER\\DANE", L"//serwer/dane/", 1},
        {L"C:\\KADRY", L"D:\\KADRY", 0},
        {L"C:\\KADRY", L"C:\\KADRY2", 0},
        {L"C:\\KADRY", L"C:\\KADRY\\INNE", 0},
        {L"C:\\KADRY I PLACE", L"C:\\KADRY I PŁACE", 0},
        {L"C:\\KADRY", L"", 0},
        {L"C:\\KADRY", nullptr, 0},
    };
    for (const auto& c : cases) {
        const std::wstring b = c.b ? c.b : L"(null)";
        EXPECT_EQ(same_directory(c.a, c.b), c.same) << testing::PrintToString(c.a + std::wstring(L" | ") + b);
        // Asked again with the sides exchanged, since the answer must not depend on the order;
        // this also puts the null path first.
        EXPECT_EQ(same_directory(c.b, c.a), c.same) << testing::PrintToString(b + L" | " + c.a);
    }
}

} // namespace
