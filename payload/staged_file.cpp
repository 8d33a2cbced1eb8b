#include "payload/staged_file.h"

#include <aclapi.h>

#include "support/format.h"

namespace {

constexpr int max_attempts = 5;
constexpr DWORD retry_pause_ms = 100;

// A target held open by another program may be released in a moment; a
// missing one or a directory will not change.
bool retry_can_help(const wchar_t* target)
{
    const DWORD attributes = GetFileAttributesW(target);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file put in place by a move carries the access list the temporary file
// got from its folder, so the list of the file it stands for (the target
// itself, or the file it copies) is copied onto it first: whoever narrowed
// who may change an installed file keeps that through an update. Whether the
// list was inherited is kept too, so that an inherited one follows the
// folder as before. False when that file is there but its list cannot be
// read or copied: the folder's list could widen what it narrowed. A file
// that is missing, or has no list at all, has nothing to keep.
bool keep_access_list(const wchar_t* from, HANDLE temporary)
{
    ScopedFile old(CreateFileW(from, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                               nullptr));
    if (!old) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(old.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    ScopedLocal memory(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorControl(descriptor, &control, &revision))
        return false;
    if (!list)
        return true;
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    return SetSecurityInfo(temporary, SE_FILE_OBJECT, what, nullptr, nullptr, list, nullptr) == ERROR_SUCCESS;
}

} // namespace

bool StagedFile::open(const wchar_t* target)
{
    discard();
    if (!target || !format_text(target_, L"%ls", target) ||
        !temporary_path_for(temporary_, staged_path_capacity, target)) {
        temporary_[0] = 0;
        return false;
    }
    // The name is the installer's own, so what stands there was left by a
    // run that was ended part-way.
    DeleteFileW(temporary_);
    file_.reset(CreateFileW(temporary_, GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (!file_) {
        // Nothing of ours was created; what stands there is not deleted.
        temporary_[0] = 0;
        return false;
    }
    return true;
}

bool StagedFile::write(const void* bytes, DWORD size)
{
    DWORD written = 0;
    return file_ && WriteFile(file_.get(), bytes, size, &written, nullptr) && written == size;
}

bool StagedFile::replace_target(Flush flush, const wchar_t* access_from)
{
    if (!file_)
        return false;
    if (!keep_access_list(access_from ? access_from : target_, file_.get()) ||
        (flush == Flush::before_move && !FlushFileBuffers(file_.get()))) {
        discard();
        return false;
    }
    file_.reset();
    const DWORD move = MOVEFILE_REPLACE_EXISTING | (flush == Flush::before_move ? MOVEFILE_WRITE_THROUGH : 0);
    for (int attempt = 1; attempt <= max_attempts; ++attempt) {
        if (MoveFileExW(temporary_, target_, move)) {
            temporary_[0] = 0;
            return true;
        }
        if (attempt == 1 && !retry_can_help(target_))
            break;
        // The fifth attempt's pause too: the target gets its whole half second.
        Sleep(retry_pause_ms);
    }
    discard();
    return false;
}

bool StagedFile::place_unless_present()
{
    if (!file_)
        return false;
    const BOOL flushed = FlushFileBuffers(file_.get());
    file_.reset();
    if (flushed && MoveFileExW(temporary_, target_, MOVEFILE_WRITE_THROUGH)) {
        temporary_[0] = 0;
        return true;
    }
    const DWORD attributes = GetFileAttributesW(target_);
    const bool kept = flushed && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    discard();
    return kept;
}

void StagedFile::discard()
{
    file_.reset();
    if (temporary_[0])
        DeleteFileW(temporary_);
    temporary_[0] = 0;
}
