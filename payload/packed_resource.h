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

// The unpacked length the resource declares; 0 for a resource of 4 bytes or
// fewer or one that declares 0, neither of which can be unpacked.
uint32_t declared_length(const PackedView& packed);

// Takes the unpacked bytes piece by piece, in order.
class UnpackSink {
public:
    virtual void take(const unsigned char* bytes, uint32_t size) = 0;

protected:
    ~UnpackSink() = default;
};

// Inflates the resource through one output buffer that every call reuses, so
// memory does not grow with the file. A piece goes to the sink only while
// the bytes so far stay within the declared length; the last piece only
// once the stream has ended whole, checksum included; bytes after its end
// are ignored. 1 when every check held; 0 for an unusable header, a zlib
// error (Adler-32 included) or another length than declared. Not reentrant:
// the installer unpacks on one thread.
int unpack_streaming(const PackedView& packed, UnpackSink& sink);

// Unpacks into `output`, which ends up holding exactly the declared number of
// bytes. 0, with `output` blank, wherever unpack_streaming fails, or when
// there is no memory.
int unpack_resource(MyArray& output, const PackedView& packed);
