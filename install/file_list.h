// The files a run could not write or delete, gathered for its closing
// message so that it never reports success over them.
#pragma once

#include <cstddef>

constexpr size_t file_list_capacity = 400; // wide characters, zero included
// The list under its heading.
constexpr size_t file_list_text_capacity = file_list_capacity + 64;
constexpr int file_list_lines = 8; // names listed before the list is cut

struct FileList {
    wchar_t list[file_list_capacity] = {}; // the names, one a line
    int count = 0;                         // every file noted
    int listed = 0;                        // those in `list`
};

// Notes one file; its name is listed while the list has room.
void note_file(FileList& files, const wchar_t* name);

// `heading` (a short line such as "Nie można zapisać plików:") and the list,
// one name a line; a cut list ends with "..." and the number of files.
// Empty when nothing was noted.
void describe_files(const FileList& files, const wchar_t* heading, wchar_t (&text)[file_list_text_capacity]);
