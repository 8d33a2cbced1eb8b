// The files an installation could not write, gathered for its closing
// message so that it never reports success over them.
#pragma once

#include <cstddef>

constexpr size_t unwritten_list_capacity = 400; // wide characters, zero included
constexpr int unwritten_lines = 8;              // names listed before the list is cut

struct UnwrittenFiles {
    wchar_t list[unwritten_list_capacity] = {}; // the names, one a line
    int count = 0;                              // every file noted
    int listed = 0;                             // those in `list`
};

// Notes one file; its name is listed while the list has room.
void note_unwritten(UnwrittenFiles& files, const wchar_t* name);

// "Nie można zapisać plików:" and the list, one name a line; a cut list
// ends with "..." and the number of files. Empty when nothing was noted.
void describe_unwritten(const UnwrittenFiles& files, wchar_t (&text)[unwritten_list_capacity + 64]);
