#include "install/unwritten_files.h"

#include <cwchar>

#include "support/format.h"

void note_unwritten(UnwrittenFiles& files, const wchar_t* name)
{
    ++files.count;
    // Once a name has been left out, later ones are too, so the list keeps
    // the order of writing.
    if (files.listed != files.count - 1 || files.listed == unwritten_lines)
        return;
    const size_t length = wcslen(files.list);
    // A name that does not fit leaves the list as it was.
    if (format_text_n(files.list + length, unwritten_list_capacity - length, files.listed ? L"\n%ls" : L"%ls", name))
        ++files.listed;
}

void describe_unwritten(const UnwrittenFiles& files, wchar_t (&text)[unwritten_list_capacity + 64])
{
    text[0] = 0;
    if (files.count == 0)
        return;
    if (files.listed == files.count)
        format_text(text, L"Nie można zapisać plików:\n%ls", files.list);
    else
        format_text(text, L"Nie można zapisać plików:\n%ls\n...\n(razem plików: %d)", files.list, files.count);
}
