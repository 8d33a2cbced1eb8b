/*
 * Notes names into a FileList with note_file, has describe_files write the message into a fixed
 * buffer, and compares the whole text: the heading, the names in order and, for a cut list, an
 * ellipsis with the full count.
 */
#include "install/file_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t* const unwritten = L"Nie można zapisać plików:";

std::wstring described(const FileList& files, const wchar_t* heading = unwritten)
{
    wchar_t text[file_list_capacity + 64];
    describe_files(files, heading, text);
    return text;
}

TEST(FileList, NothingNotedSaysNothing) { EXPECT_EQ(described(FileList{}), L""); }

TEST(FileList, TheNamesAreListedInTheOrderOfTheRunUnderTheHeading)
{
    FileList files;
    for (const wchar_t* name : {L"lumora.dll", L"intl\\fbintl.dll", L"velkaris.cfg"})
        note_file(files, name);
    EXPECT_EQ(described(files), L"Nie można zapisać plików:\nlumora.dll\nintl\\fbintl.dll\nvelkaris.cfg");
    EXPECT_EQ(described(files, L"Nie można usunąć plików:"),
              L"Nie można usunąć plików:\nlumora.dll\nintl\\fbintl.dll\nvelkaris.cfg");
}

TEST(FileList, ALongListIsCutAndCounted)
{
    FileList files;
    std::wstring listed;
    // Listing stops after the eighth name while counting goes on: 21 noted names give plik1.dll to
    // plik8.dll, then the ellipsis and 21.
    for (int n = 1; n <= 21; ++n) {
        const std::wstring name = L"plik" + std::to_wstring(n) + L".dll";
        note_file(files, name.c_str());
        if (n <= 8)
            listed += (n > 1 ? L"\n" : L"") + name;
    }
    EXPECT_EQ(described(files), L"Nie można zapisać plików:\n" + listed + L"\n...\n(razem plików: 21)");
}

TEST(FileList, ANameBeyondTheRoomEndsTheListThere)
{
    FileList files;
    note_file(files, L"firma.fdb");
    // A name as long as file_list_capacity itself cannot be listed, yet it counts, as does the one
    // after it: 1 listed, 3 in total.
    const std::wstring huge(file_list_capacity, L'x');
    note_file(files, huge.c_str());
    note_file(files, L"demo.fdb"); // would fit, but would come out of order
    EXPECT_EQ(described(files), L"Nie można zapisać plików:\nfirma.fdb\n...\n(razem plików: 3)");
}

} // namespace
