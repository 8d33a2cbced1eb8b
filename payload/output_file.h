// Writing an array, or a copy of another file, whole to a file. A target
// that cannot be written is not reported to the user: the writer returns 0
// and the caller goes on.
#pragma once

#include "payload/staged_file.h"
#include "support/my_array.h"

// Writes every byte of the array (element size irrelevant) into a temporary
// file beside `path` with one write and puts it in place over whatever
// stood there (payload/staged_file.h); an empty array gives an empty file.
// 1 when the file is in place, else 0, with the old file as it was and no
// temporary file left. `flush`: see StagedFile::replace_target.
int write_array_to_file(const MyArray& array, const wchar_t* path, Flush flush = Flush::no);

// Copies the file at `source` (read while others may go on reading and
// writing it) the same way: whole into a temporary file beside `path`, then
// over whatever stood there, with the source's own access list: a copy is
// guarded as its source is. 1 when the copy is in place, else 0, with the
// old file as it was and no temporary file left; a directory is no source.
int copy_to_file(const wchar_t* source, const wchar_t* path, Flush flush = Flush::no);
