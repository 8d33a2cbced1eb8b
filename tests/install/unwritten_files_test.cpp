/*
 * Checks that names passed to note_unwritten gather in one UnwrittenFiles object, which
 * describe_unwritten then turns into a single text: nothing when empty, a heading with the names,
 * or a cut list closed by dots and the full count.
 */
#include "install/unwritten_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring described(const UnwrittenFiles& files)
{
    wchar_t text[unwritten_list_capacity + 64];
    describe_unwritten(files, text);
    return text;
}

TEST(UnwrittenFiles, NothingNotedSaysNothing)
{
    EXPECT_EQ(described(UnwrittenFiles{}), L"");
}

TEST(UnwrittenFiles, TheNamesAreListedInTheOrderOfWriting)
{
    UnwrittenFiles files;
    for (const wchar_t* name : {L"lumora.dll", L"intl\\fbintl.dll", L"velkaris.cfg"})
        note_unwritten(files, name);
    EXPECT_EQ(described(files), L"Nie można zapisać plików:\nlumora.dll\nintl\\fbintl.dll\nvelkaris.cfg");
}

TEST(UnwrittenFiles, ALongListIsCutAndCounted)
{
    UnwrittenFiles files;
    std::wstring listed;
    for (int n = 1; n <= 21; ++n) {
        const std::wstring name = L"plik" + std::to_wstring(n) + L".dll";
        note_unwritten(files, name.c_str());
        if (n <= 8)
            listed += (n > 1 ? L"\n" : L"") + name;
    }
    EXPECT_EQ(described(files), L"Nie można zapisać plików:\n" + listed + L"\n...\n(razem plików: 21)");
}

// A name as long as the whole capacity cannot fit, so the list closes after firma.fdb. The count
// is still 3, because the huge name and demo.fdb are noted though not listed.
TEST(UnwrittenFiles, ANameBeyondTheRoomEndsTheListThere)
{
    UnwrittenFiles files;
    note_unwritten(files, L"firma.fdb");
    const std::wstring huge(unwritten_list_capacity, L'x');
    note_unwritten(files, huge.c_str());
    note_unwritten(files, L"demo.fdb"); // would fit, but would come out of order
    EXPECT_EQ(described(files), L"Nie można zapisać plików:\nfirma.fdb\n...\n(razem plików: 3)");
}

} // namespace
