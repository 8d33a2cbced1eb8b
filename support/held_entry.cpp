#include "support/held_entry.h"

#include <cwchar>

#include "support/path_buffer.h"

namespace {

// Deletes the entry of the held folder at `folder` that `entry` lists, when
// its name still leads to that very entry on the folder's volume `volume`.
void delete_listed(const FILE_ID_BOTH_DIR_INFO& entry, DWORD volume, const wchar_t* folder)
{
    const size_t length = entry.FileNameLength / sizeof(wchar_t);
    wchar_t name[MAX_PATH];
    if (length == 0 || length >= MAX_PATH)
        return;
    wmemcpy(name, entry.FileName, length);
    name[length] = 0;
    if (wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0)
        return;
    LongPath path;
    if (!path.join(folder, name))
        return;
    ScopedFile held;
    BY_HANDLE_FILE_INFORMATION information;
    const Held kind =
        open_held(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, held, information);
    if (kind != Held::file && kind != Held::folder && kind != Held::link)
        return;
    // The name is looked up again through the folder's path, which someone
    // may have pointed elsewhere: only what the listing showed goes.
    const ULONGLONG id = (ULONGLONG(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    if (information.dwVolumeSerialNumber == volume && id == ULONGLONG(entry.FileId.QuadPart))
        delete_held(held.get());
}

} // namespace

Held open_held(const wchar_t* path, DWORD access, DWORD share, ScopedFile& handle,
               BY_HANDLE_FILE_INFORMATION& information)
{
    handle.reset(CreateFileW(path, access | FILE_READ_ATTRIBUTES | SYNCHRONIZE, share, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT | SECURITY_SQOS_PRESENT |
                                 SECURITY_IDENTIFICATION,
                             nullptr));
    if (!handle) {
        switch (GetLastError()) {
        case ERROR_SHARING_VIOLATION:
            return Held::busy;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return Held::missing;
        default:
            return Held::failed;
        }
    }
    if (!GetFileInformationByHandle(handle.get(), &information)) {
        handle.reset();
        return Held::failed;
    }
    if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return Held::link;
    // Wine opens what a Unix link points to, whatever the flag, and shows the
    // link only in the attributes read by name.
    const DWORD by_name = GetFileAttributesW(path);
    if (by_name != INVALID_FILE_ATTRIBUTES && (by_name & FILE_ATTRIBUTE_REPARSE_POINT))
        return Held::through_link;
    return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Held::folder : Held::file;
}

bool delete_held(HANDLE held)
{
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(held, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

void delete_held_folder(ScopedFile& folder, const wchar_t* path)
{
    BY_HANDLE_FILE_INFORMATION own;
    if (!GetFileInformationByHandle(folder.get(), &own)) {
        folder.reset();
        return;
    }
    alignas(LONGLONG) BYTE listing[16 * 1024];
    FILE_INFO_BY_HANDLE_CLASS part = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(folder.get(), part, listing, sizeof listing)) {
        part = FileIdBothDirectoryInfo;
        for (const BYTE* at = listing;;) {
            const auto& entry = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            delete_listed(entry, own.dwVolumeSerialNumber, path);
            if (entry.NextEntryOffset == 0)
                break;
            at += entry.NextEntryOffset;
        }
    }
    delete_held(folder.get());
    folder.reset();
}
