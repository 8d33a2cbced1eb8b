// Host tool: a packed payload row far larger than any the product carries,
// for the benchmark only: `megabytes` MiB of payroll-like text lines, packed
// as the installer's rows are (unpacked length, 4 bytes little-endian, then
// one zlib stream), and a resource script naming it LARGE_ROW. Streamed, so
// the row is never held whole.
//
//   make_large_row <megabytes> <packed file> <resource script>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_large_row <megabytes> <packed file> <resource script>\n");
        return 2;
    }
    const uint64_t length = uint64_t(std::strtoul(argv[1], nullptr, 10)) << 20;
    if (length == 0 || length >= (uint64_t(1) << 32)) {
        std::fprintf(stderr, "make_large_row: the length must be 1 MiB to under 4 GiB\n");
        return 2;
    }
    std::ofstream packed(argv[2], std::ios::binary);
    const unsigned char header[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                                     uint8_t(length >> 24)};
    packed.write(reinterpret_cast<const char*>(header), 4);

    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return 1;
    std::vector<unsigned char> out(1 << 20);
    std::string block;
    uint64_t produced = 0;
    for (unsigned line = 0; produced < length; ++line) {
        char text[96];
        // 400 kinds of line, fewer bytes than zlib's window: compressible.
        const unsigned kind = line % 400;
        const int size = std::snprintf(text, sizeof text, "%05u;Kowalski Jan;etat;%07u,%02u zł;\r\n", kind,
                                       3000 + kind * 7, kind % 100);
        block.append(text, size_t(size));
        const bool last = produced + block.size() >= length;
        if (block.size() < (1 << 20) && !last)
            continue;
        if (last)
            block.resize(size_t(length - produced));
        produced += block.size();
        stream.next_in = reinterpret_cast<Bytef*>(block.data());
        stream.avail_in = uInt(block.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            packed.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size() - stream.avail_out));
        } while (stream.avail_out == 0 || (last && stream.avail_in != 0));
        block.clear();
    }
    deflateEnd(&stream);
    std::ofstream script(argv[3]);
    script << "LARGE_ROW RCDATA \"" << argv[2] << "\"\n";
    return packed && script ? 0 : 1;
}
