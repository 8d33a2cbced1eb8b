#include "payload/output_file.h"

#include "payload/staged_file.h"
#include "support/scoped.h"

int write_array_to_file(const MyArray& array, const wchar_t* path, Flush flush)
{
    StagedFile file;
    if (!file.open(path))
        return 0;
    if (array.byte_size && (!array.items || !file.write(array.items, array.byte_size)))
        return 0;
    return file.replace_target(flush);
}

int copy_to_file(const wchar_t* source, const wchar_t* path, Flush flush)
{
    // The source is a file the application and its users write: a pipe
    // planted at its name learns nothing of the installer's account.
    ScopedFile from(CreateFileW(source, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    if (!from)
        return 0;
    StagedFile file;
    if (!file.open(path))
        return 0;
    char buffer[4096];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(from.get(), buffer, sizeof buffer, &read, nullptr))
            return 0;
        if (read == 0)
            return file.replace_target(flush, source);
        if (!file.write(buffer, read))
            return 0;
    }
}
