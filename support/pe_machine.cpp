/*
 * Follows the DOS header's e_lfanew offset to the PE signature and file header, giving up at the
 * first short read or wrong signature, and sets `machine` only once both headers have passed.
 */
#include "support/pe_machine.h"

#include "support/scoped.h"

bool read_pe_machine(const wchar_t* path, WORD& machine)
{
    ScopedFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    if (!file)
        return false;
    IMAGE_DOS_HEADER dos{};
    DWORD read = 0;
    if (!ReadFile(file.get(), &dos, sizeof dos, &read, nullptr) || read != sizeof dos ||
        dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew <= 0)
        return false;
    struct {
        DWORD signature;
        IMAGE_FILE_HEADER header;
    } pe{};
    // e_lfanew is positive here, so a successful seek cannot return 0xFFFFFFFF, the failure value.
    if (SetFilePointer(file.get(), dos.e_lfanew, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !ReadFile(file.get(), &pe, sizeof pe, &read, nullptr) || read != sizeof pe ||
        pe.signature != IMAGE_NT_SIGNATURE)
        return false;
    machine = pe.header.Machine;
    return true;
}
