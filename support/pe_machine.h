// The machine a program or library file is built for, as its PE headers
// name it, read without loading or running the file.
#pragma once

#include <windows.h>

// The IMAGE_FILE_MACHINE_* value of the PE image at `path` into `machine`;
// false when the file cannot be read or is no PE image. The file is
// written by others (a Firebird server's kit), so it is opened as every
// such file is: a pipe planted at its name learns nothing of the
// installer's account.
bool read_pe_machine(const wchar_t* path, WORD& machine);
