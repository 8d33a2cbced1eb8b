// Every folder the run writes, moves or deletes through: the folders above
// the program directory, the directory itself and its subfolders "intl" and
// "udf". Each is opened without following a link and held open, refusing
// deletion and renaming to others, from its check to the run's last write
// or deletion. The folder under C:\ inherits rights that let any user
// replace a folder by a junction that points anywhere, and a folder above a
// typed path may be one that users can change; a held folder cannot be
// swapped, and one that is a link, a file or gone is never written or
// deleted in.
#pragma once

#include <windows.h>

#include <cstddef>

#include "payload/extract.h"
#include "support/install_type.h"
#include "support/path_join.h"
#include "support/scoped.h"

// The program directory's subfolders, in the order removal takes them away.
inline constexpr const wchar_t* program_subfolders[] = {L"intl", L"udf"};

class FlowDialog;

class ProgramFolders final : public SubdirectoryGate {
public:
    // Every refusal is a warning shown through `dialog`.
    explicit ProgramFolders(const FlowDialog& dialog) : dialog_(dialog) {}
    ProgramFolders(const ProgramFolders&) = delete;
    ProgramFolders& operator=(const ProgramFolders&) = delete;

    // Installation, before the program directory is made or accepted: holds
    // the folders above `directory` (not the drive's or share's root),
    // `directory` and the subfolders that the kind's files go to, as far as
    // they are there; a missing one is left to be made. Where Windows names
    // what a handle holds, the directory held must be the one the path
    // names. False after a warning that names the first that is a link, a
    // file or cannot be opened.
    bool hold_for_install(const wchar_t* directory, InstallType kind);

    // Once the program directory is made or accepted: the same, and now
    // every folder above it and the directory itself must be held (one that
    // has vanished is refused too).
    bool hold_made_directory(const wchar_t* directory, InstallType kind);

    // The extraction's gate: holds the subfolder at `path` before the first
    // file goes into it. A link, a file or a folder that is gone again is
    // refused, as above.
    bool admit(const wchar_t* subdirectory, const wchar_t* path, WaitCursor& cursor) override;

    // Removal: holds the folders above `directory`, then `directory`, then
    // "intl" and "udf", each only while every folder above it is held. A
    // link, a file or a missing one is left alone, and so is all below it.
    void hold_for_removal(const wchar_t* directory);

    // Whether the folder of `relative` ("velkaris.exe", "intl\\fbintl.dll")
    // is held, and every folder above it.
    bool holds(const wchar_t* relative) const;

    // Lets go of the folder `name` ("" the program directory, "intl",
    // "udf") so that it can be removed: removing a link that someone puts
    // there afterwards removes only the link. True when it was held.
    bool release(const wchar_t* name);

private:
    enum class Need { present_ones, every_one };
    // Holds what hold_for_install and hold_made_directory hold; false, with
    // the folder at fault in refused_ (and whether it is a link), when one is
    // refused.
    bool hold_chain(const wchar_t* directory, InstallType kind, Need need);
    bool hold_parents(const wchar_t* directory, Need need);
    bool hold_at(const wchar_t* path, ScopedFile& handle, Need need);
    // Warns of the folder in refused_; false, for the caller to return.
    bool refuse(WaitCursor* cursor) const;

    // A path's folders above it: one per separator past the root at most.
    static constexpr size_t max_parents = path_capacity / 2;
    const FlowDialog& dialog_;
    ScopedFile parents_[max_parents];
    bool parents_complete_ = false; // every folder above the directory is held
    ScopedFile handles_[3];         // the program directory, "intl", "udf"
    bool refused_link_ = false;     // the folder in refused_ is a link
    wchar_t refused_[long_path_capacity] = {};
};
