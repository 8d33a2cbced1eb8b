#include "install/file_list.h"

#include <cwchar>

#include "support/format.h"

void note_file(FileList& files, const wchar_t* name)
{
    ++files.count;
    // Once a name has been left out, later ones are too, so the list keeps
    // the order of the run.
    if (files.listed != files.count - 1 || files.listed == file_list_lines)
        return;
    const size_t length = wcslen(files.list);
    // A name that does not fit leaves the list as it was.
    if (format_text_n(files.list + length, file_list_capacity - length, files.listed ? L"\n%ls" : L"%ls", name))
        ++files.listed;
}

void describe_files(const FileList& files, const wchar_t* heading, wchar_t (&text)[file_list_text_capacity])
{
    text[0] = 0;
    if (files.count == 0)
        return;
    if (files.listed == files.count)
        format_text(text, L"%ls\n%ls", heading, files.list);
    else
        format_text(text, L"%ls\n%ls\n...\n(razem plików: %d)", heading, files.list, files.count);
}
