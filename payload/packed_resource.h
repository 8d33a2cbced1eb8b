// Packed resources: every installed file travels in the executable as one
// RT_RCDATA resource holding its unpacked length (4 bytes, little-endian,
// never 0) followed by its bytes as one zlib stream.
//
// The operations are silent but for the array layer's out-of-memory box;
// their callers tell the user what failed.
#pragma once

#include <cstdint>

#include "support/my_array.h"

// A packed resource where the module holds it, read in place instead of
// copied: valid while the module stays loaded, which for module_instance is
// the whole run.
struct PackedView {
    const unsigned char* bytes = nullptr;
    uint32_t size = 0;
};

// Finds the RT_RCDATA resource `name` of module_instance, to be unpacked in
// place. 1 on success, an empty resource giving 1 and a view of size 0; 0,
// with a blank view, when the name is null, no module is set or the
// resource cannot be found, loaded or locked.
int find_raw_resource(PackedView& view, const wchar_t* name);

// Inflates a packed resource into `output`, which ends up holding exactly
// the declared number of bytes, in one block that only the inflation writes.
// 0, with `output` blank, for a packed resource of 4 bytes or fewer, a
// declared length of 0, any zlib error or a stream that yields another
// length than declared.
int unpack_resource(MyArray& output, const PackedView& packed);

