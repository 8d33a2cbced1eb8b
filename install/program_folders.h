// The program directory and its subfolders "intl" and "udf", each opened
// without following a link and held open, refusing deletion to others, from
// before the run's first write or deletion in it to its last. The folder
// under C:\ inherits rights that let any user replace a folder by a
// junction that points anywhere; a held folder cannot be swapped, and one
// that already is a link is never written or deleted in.
#pragma once

#include <windows.h>

#include "payload/extract.h"
#include "support/install_type.h"
#include "support/scoped.h"

// The program directory's subfolders, in the order removal takes them away.
inline constexpr const wchar_t* program_subfolders[] = {L"intl", L"udf"};

class ProgramFolders final : public SubdirectoryGate {
public:
    ProgramFolders() = default;
    ProgramFolders(const ProgramFolders&) = delete;
    ProgramFolders& operator=(const ProgramFolders&) = delete;

    // Installation: holds `directory` and those subfolders that the kind's
    // files go to that are there and not held yet; a missing one is left to
    // the extraction, which makes it for its first file and has it admitted.
    // 0 after a warning owned by `owner` that names the first folder that is
    // a link or cannot be opened.
    int hold_for_install(HWND owner, const wchar_t* directory, InstallType kind);

    // The extraction's gate: holds the subfolder at `path` before the first
    // file goes into it, and refuses it, as above, when it is a link or
    // cannot be opened. A file in its place is let through: writing there
    // fails, unreported.
    int admit(HWND owner, const wchar_t* subdirectory, const wchar_t* path, WaitCursor& cursor) override;

    // Removal: holds those of `directory`, "intl" and "udf" that are real
    // folders; a link, a file or a missing one is left alone.
    void hold_for_removal(const wchar_t* directory);

    // Whether the folder of `relative` ("velkaris.exe", "intl\\fbintl.dll")
    // is held.
    bool holds(const wchar_t* relative) const;

    // Lets go of the folder `name` ("" the program directory, "intl",
    // "udf") so that it can be removed: removing a link that someone puts
    // there afterwards removes only the link. True when it was held.
    bool release(const wchar_t* name);

private:
    ScopedFile handles_[3]; // the program directory, "intl", "udf"
};
