// Host-side tool for the payload tests: writes packed resources that are
// good, bad in every way the reader must reject, or odd in ways it must
// accept, and the resource script of a resource-only DLL that holds them.
//
//   make_crafted_resources <output folder>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sample_payload.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Puts the uncompressed length before the stream as four bytes, lowest first: 300 (0x012C) becomes
// 2C 01 00 00. The length is not checked against the stream, which lets the caller claim a wrong
// one on purpose.
Bytes with_length(uint32_t length, const Bytes& stream)
{
    Bytes packed{(unsigned char)length, (unsigned char)(length >> 8), (unsigned char)(length >> 16),
                 (unsigned char)(length >> 24)};
    packed.insert(packed.end(), stream.begin(), stream.end());
    return packed;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_crafted_resources <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    uLongf stream_size = compressBound(sample_payload_size);
    Bytes stream(stream_size);
    if (compress(stream.data(), &stream_size, reinterpret_cast<const Bytef*>(sample_payload), sample_payload_size) !=
        Z_OK)
        return 1;
    stream.resize(stream_size);

    // The changes start at byte 4, so the two-byte zlib header stays valid and the damage is met
    // only after it. XOR with a nonzero value changes every one of the eight bytes. The stream
    // must be at least 12 bytes long.
    Bytes damaged = stream;
    for (size_t i = 4; i < 12; ++i)
        damaged[i] ^= 0x5A;
    Bytes trailing = stream;
    trailing.insert(trailing.end(), {'t', 'a', 'i', 'l'});
    // Six bytes take away the four-byte Adler-32 checksum that ends a zlib stream and two bytes of
    // compressed data before it.
    const Bytes cut(stream.begin(), stream.end() - 6);

    const struct {
        const char* name;
        Bytes bytes;
    } resources[] = {
        {"GOOD", with_length(sample_payload_size, stream)},
        {"EMPTY", {}},
        {"FOUR_BYTES", with_length(sample_payload_size, {})},
        {"ZERO_LENGTH", with_length(0, {stream[0]})},
        {"LENGTH_PLUS_ONE", with_length(sample_payload_size + 1, stream)},
        {"LENGTH_MINUS_ONE", with_length(sample_payload_size - 1, stream)},
        {"TRAILING_BYTES", with_length(sample_payload_size, trailing)},
        {"DAMAGED", with_length(sample_payload_size, damaged)},
        {"CUT_OFF", with_length(sample_payload_size, cut)},
        {"HUGE_LENGTH", with_length(4294967295u, stream)},
    };

    std::ofstream script(folder + "/crafted_resources.rc");
    script << "LANGUAGE 9, 1\n";
    for (const auto& resource : resources) {
        const std::string path = folder + "/" + resource.name + ".bin";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(resource.bytes.data()), std::streamsize(resource.bytes.size()));
        // A file that could not be opened also fails here, since the stream is already in a failed
        // state and flush does not clear it.
        if (!out.flush())
            return 1;
        script << resource.name << " RCDATA \"" << path << "\"\n";
    }
    return script.flush() ? 0 : 1;
}
