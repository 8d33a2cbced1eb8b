// A file written whole beside its target and only then put in place, so that
// a run ended part-way (power cut, disk full, damaged payload) never leaves a
// cut target and never empties the file that was there before.
#pragma once

#include <windows.h>

#include "payload/temporary_name.h"
#include "support/path_join.h"
#include "support/scoped.h"

// Whether a file's bytes are on the disk before it is moved into place. A
// move is recorded by the file system's journal, the bytes are not: after a
// power cut a file moved unflushed can hold zeros where its old copy stood.
enum class Flush { no, before_move };

class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    // A temporary file not put in place is deleted.
    ~StagedFile() { discard(); }

    // Creates the temporary file for `target` (CREATE_NEW, not shared),
    // after deleting one of that name left by an earlier run. False when
    // the name does not fit or the file cannot be created.
    bool open(const wchar_t* target);
    // Appends `size` bytes; false when not all were written.
    bool write(const void* bytes, DWORD size);
    // Gives the temporary file the access list of `access_from` (the
    // target's own when null), closes it and moves it over the target (false,
    // with the target kept, when that file is there and its list could not
    // be read or copied: nobody's narrowed rights are widened); with
    // Flush::before_move it is flushed first and moved write-through (false
    // when the flush fails). A target that exists but refuses the move is retried: five attempts, each failed one,
    // the fifth included, followed by a 100 ms pause; a missing one or a
    // directory is not. False when the target was not replaced; the
    // temporary file is gone then too.
    bool replace_target(Flush flush = Flush::no, const wchar_t* access_from = nullptr);
    // Flushes the temporary file to the disk, closes it and moves it to the
    // target only where none stands (write-through). A target that appeared
    // meanwhile is kept and the temporary file deleted; that counts as done.
    // False when the flush or the move failed.
    bool place_unless_present();
    // Closes and deletes the temporary file, if any.
    void discard();

private:
    // The longest path the extraction forms; a temporary path is no longer.
    static constexpr size_t staged_path_capacity = 2 * path_capacity;
    ScopedFile file_;
    wchar_t target_[staged_path_capacity] = {};
    wchar_t temporary_[staged_path_capacity] = {};
};
