// The installation record's "Katalog" value as anybody with the rights
// might have left it: the input's first byte is the value's type (or, when
// 0xFF, no value at all), the rest its bytes.
#include <cstdint>
#include <cstdlib>
#include <cwchar>

#include "install/install_record.h"
#include "shim/shim_state.h"
#include "support/registry_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    shim_clear_registry();
    if (data[0] != 0xFF)
        shim_set_registry_value(L"Katalog", DWORD(data[0]), data + 1, size - 1);

    wchar_t directory[registry_directory_capacity];
    wmemset(directory, L'#', registry_directory_capacity);
    directory[registry_directory_capacity - 1] = 0;
    const int read = read_install_record(directory);
    if (wmemchr(directory, 0, registry_directory_capacity) == nullptr)
        std::abort();
    // A value that is no text never reaches the caller's buffer.
    if (read && data[0] != 1 && data[0] != 2)
        std::abort();

    wchar_t other[registry_directory_capacity];
    const RegistryDirectory found = read_registry_directory(HKEY_LOCAL_MACHINE, L"Katalog", other);
    if ((found == RegistryDirectory::found) != (read == 1))
        std::abort();
    if ((found == RegistryDirectory::not_found) != (data[0] == 0xFF))
        std::abort();
    return 0;
}
