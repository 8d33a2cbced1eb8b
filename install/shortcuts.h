// Shell links and the program group (program_group_name) in the common
// Start-menu Programs folder.
//
// Every link operation addresses its object by a special folder (CSIDL), an
// optional group folder under it and an optional link name; null and empty
// group or name mean none. The path is the folder, then "\" group, then
// "\" name ".lnk", joined unchanged, in MAX_PATH characters: a path that
// would not fit is refused (0), never cut. No operation shows a message.
#pragma once

#include <windows.h>

#include "product.h"

// 1 with the folder's path in `path` (MAX_PATH characters), 0 on failure.
int special_folder_path(int csidl, wchar_t* path);

// The group folder: created (an existing one is no error), removed when
// empty, tested. Create and remove report nothing.
void create_program_group();
void remove_program_group();
int program_group_exists();

// Saves a link to `target` (the self marker "_this" in any case means the
// installer's own executable), working in the target's directory. 1 when the
// link file was saved.
int create_shortcut(const wchar_t* target, const wchar_t* group, const wchar_t* name, int csidl);

// Deletes the item for good through the shell, without questions; without a
// name that is the whole group folder with its contents. 1 when the shell
// reports success (a missing item gives 0).
int delete_shortcut(const wchar_t* group, const wchar_t* name, int csidl);

// 1 when the link file (or, without a name, the folder) exists.
int shortcut_exists(int csidl, const wchar_t* group, const wchar_t* name);

// Whether `target` is the self marker "_this", in any case.
bool is_this_target(const wchar_t* target);

// The directory part of `path` in `directory` (500 characters): the text
// before its last "\" or "/", empty without a separator, the current
// directory for a null or empty path. Returns `directory`.
wchar_t* directory_of(const wchar_t* path, wchar_t* directory);
constexpr size_t directory_of_capacity = 500;
