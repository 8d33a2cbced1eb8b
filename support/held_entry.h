// Files and folders opened as themselves, never through a link, held open
// against renaming and deleting by others, and deleted through the handle
// that holds them, never by a name that someone may have pointed elsewhere
// meanwhile. Utilities only: nothing here tells the user anything.
#pragma once

#include <windows.h>

#include "support/scoped.h"

// What a name turned out to be once opened.
enum class Held {
    file,         // a plain file
    folder,       // a real folder
    link,         // the handle holds the link itself (Windows opens a reparse point so)
    through_link, // a link whose target the handle holds (Wine opens a Unix link so): never to be deleted
    busy,         // somebody else holds it against the access or sharing asked for
    missing,      // nothing at the name, or a folder on the way is missing
    failed,       // it could not be opened or read
};

// Opens `path` with FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS
// and `access` | FILE_READ_ATTRIBUTES | SYNCHRONIZE, sharing `share`, and says
// what it is. `handle` holds it (and `information` describes it) for every
// answer but busy, missing and failed, where `handle` is empty. Anybody may
// have put something at the name, so it is opened for identification only:
// a pipe planted there learns nothing of the installer's account.
Held open_held(const wchar_t* path, DWORD access, DWORD share, ScopedFile& handle,
               BY_HANDLE_FILE_INFORMATION& information);

// Marks what `held` (opened with DELETE) holds for deletion: it goes when the
// last handle to it closes. False when refused, as it is for a program whose
// image is still mapped or a folder that is not empty.
bool delete_held(HANDLE held);

// Deletes what the folder held by `folder` at `path` contains, as listed
// through the handle: each entry opened as itself and deleted through its
// own handle when it is the very entry listed (a link as a link, never what
// it points to; a folder only when empty). Then the folder itself, through
// `folder`, which is closed. Whatever cannot be deleted so stays.
void delete_held_folder(ScopedFile& folder, const wchar_t* path);
