#include "payload/output_file.h"

#include "payload/staged_file.h"

int write_array_to_file(const MyArray& array, const wchar_t* path)
{
    StagedFile file;
    if (!file.open(path))
        return 0;
    if (array.byte_size && (!array.items || !file.write(array.items, array.byte_size)))
        return 0;
    return file.replace_target();
}
