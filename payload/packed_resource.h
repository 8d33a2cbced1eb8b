// Packed resources: every installed file travels in the executable as one
// RT_RCDATA resource holding its unpacked length (4 bytes, little-endian,
// never 0) followed by its bytes as one zlib stream.
//
// Both operations are silent but for the array layer's out-of-memory box;
// their callers tell the user what failed.
#pragma once

#include "support/my_array.h"

// Copies the RT_RCDATA resource `name` of module_instance into `array`
// (element size 1). 1 on success; an empty resource is a success with a blank
// array. 0 when the name is null, no module is set (array untouched) or the
// resource cannot be found, loaded or locked.
int load_raw_resource(MyArray& array, const wchar_t* name);

// Inflates a packed resource held in `packed` into `output`, which ends up
// holding exactly the declared number of bytes. 0, with `output` blank, for
// a packed array of 4 bytes or fewer, a declared length of 0, any zlib error
// or a stream that yields another length than declared.
int unpack_resource(MyArray& output, const MyArray& packed);
