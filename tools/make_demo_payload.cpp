// Host-side generator of the demonstration payload: one file per catalogue
// row, named by its resource name, made from the repository alone and the
// same on every build.
//
//   make_demo_payload <small|full> <licence, UTF-8> <application.exe>
//                     <32-bit setup.exe> <64-bit setup.exe> <output folder>
//
// LICENCJA is the licence text converted to code page 1250 with CR LF line
// ends; EXE_VELK is our stand-in application; FIRE and FIRE64 are our
// stand-ins for the server's two setup programs. Every other row is stand-in content shaped after the file it
// stands for: text, program code, a database or compressed help. "small"
// keeps each stand-in to a few kilobytes; "full" gives every row the length
// of its release file (the programs padded with an overlay that Windows
// ignores).
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "payload/catalogue.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t small_size = 32 * 1024;
constexpr size_t page_size = 4096;

// splitmix64, seeded from the resource name: deterministic everywhere.
class Random {
public:
    explicit Random(std::string_view seed)
    {
        for (char c : seed)
            state_ = (state_ ^ (unsigned char)c) * 0x100000001b3ull;
    }
    uint64_t next()
    {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    size_t below(size_t n) { return size_t(next() % n); }

private:
    uint64_t state_ = 0xcbf29ce484222325ull;
};

// Kept as laid out (the words packed, not one a line).
// clang-format off
constexpr std::string_view words[] = {
    "DefaultDbCachePages", "RemoteServicePort", "TempDirectories", "ExternalFileAccess", "UdfAccess",
    "LockMemSize", "CpuAffinityMask", "Restrict", "None", "Full", "=", "#", "\t", "lista", "płac",
    "pracownik", "umowa", "wynagrodzenie", "składka", "podatek", "urlop", "etat", "firma", "kadry",
    "ISC_STATUS", "isc_attach_database", "isc_dsql_execute", "fb_interpret", "GetProcAddress",
    "LoadLibraryW", "kernel32.dll", "CHARACTER SET", "WIN1250", "UTF8", "COLLATE", "PXW_PLK",
    "0", "1", "8", "64", "3050", "2048", "true", "false", "<assembly>", "</file>", "version",
};
// clang-format on

void append_text(std::string& out, size_t n, Random& random, const char* line_end)
{
    const size_t end = out.size() + n;
    size_t column = 0;
    while (out.size() < end) {
        const std::string_view word = words[random.below(std::size(words))];
        out.append(word);
        column += word.size();
        if (column > 60 + random.below(20)) {
            out.append(line_end);
            column = 0;
        } else {
            out.push_back(' ');
        }
    }
    out.resize(end);
}

void append_random(std::string& out, size_t n, Random& random)
{
    for (size_t i = 0; i < n; ++i)
        out.push_back(char(random.next() >> 56));
}

// Mostly zero bytes with a few short records, like a sparse database page.
void append_sparse(std::string& out, size_t n, Random& random)
{
    const size_t start = out.size();
    out.append(n, '\0');
    const size_t records = random.below(6);
    for (size_t r = 0; r < records && n > 64; ++r) {
        const size_t at = start + random.below(n - 32);
        const uint64_t key = random.below(1000);
        std::memcpy(&out[at], &key, sizeof key);
        std::memcpy(&out[at + 8], "KOWALSKI JAN    ", 16);
    }
}

// Shares of pages in percent: random (incompressible), text, the rest sparse.
struct Shape {
    int random_percent;
    int text_percent;
};

Shape shape_of(std::string_view file_name)
{
    const auto ends_with = [&](std::string_view suffix) { return file_name.ends_with(suffix); };
    // The server's setup programs are installers, compressed already.
    if (file_name == "firebird.exe" || ends_with(".chm"))
        return {92, 8};
    if (ends_with(".dll") || ends_with(".exe"))
        return {40, 35};
    if (ends_with(".fdb"))
        return {6, 15};
    return {0, 100};
}

void append_stand_in(std::string& out, size_t n, Random& random, Shape shape)
{
    const size_t end = out.size() + n;
    while (out.size() < end) {
        const size_t page = std::min(page_size, end - out.size());
        const int roll = int(random.below(100));
        if (roll < shape.random_percent)
            append_random(out, page, random);
        else if (roll < shape.random_percent + shape.text_percent)
            append_text(out, page, random, "\r\n");
        else
            append_sparse(out, page, random);
    }
}

bool read_file(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// UTF-8 with LF (or CR LF) lines to code page 1250 with CR LF lines. Fails
// on a character that the code page lacks.
bool licence_text(const std::string& utf8, std::string& cp1250)
{
    std::string text = utf8.starts_with("\xEF\xBB\xBF") ? utf8.substr(3) : utf8;
    std::erase(text, '\r');
    iconv_t converter = iconv_open("CP1250", "UTF-8");
    if (converter == iconv_t(-1))
        return false;
    std::string converted(text.size(), '\0');
    char* in = text.data();
    size_t in_left = text.size();
    char* out = converted.data();
    size_t out_left = converted.size();
    const size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    iconv_close(converter);
    if (result == size_t(-1) || in_left != 0)
        return false;
    converted.resize(converted.size() - out_left);
    cp1250.clear();
    for (char c : converted) {
        if (c == '\n')
            cp1250.push_back('\r');
        cp1250.push_back(c);
    }
    return true;
}

int fail(const PayloadItem& item, const std::string& why)
{
    std::fprintf(stderr, "make_demo_payload: resource %s: %s\n", item.resource, why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7 || (std::strcmp(argv[1], "small") != 0 && std::strcmp(argv[1], "full") != 0)) {
        std::fprintf(stderr, "usage: make_demo_payload <small|full> <licence> <application.exe> "
                             "<32-bit setup.exe> <64-bit setup.exe> <output folder>\n");
        return 2;
    }
    const bool full = std::strcmp(argv[1], "full") == 0;
    const fs::path output = argv[6];
    std::error_code error;
    fs::create_directories(output, error);

    for (const PayloadItem& item : payload_catalogue) {
        const std::string_view resource = item.resource;
        const size_t target = full ? item.release_size : std::min<size_t>(item.release_size, small_size);
        Random random(resource);
        std::string bytes;
        if (resource == "LICENCJA") {
            std::string utf8;
            if (!read_file(argv[2], utf8) || !licence_text(utf8, bytes))
                return fail(item, std::string("cannot convert ") + argv[2] + " to code page 1250");
        } else if (resource == "EXE_VELK" || resource == "FIRE" || resource == "FIRE64") {
            const char* program = resource == "EXE_VELK" ? argv[3] : resource == "FIRE" ? argv[4] : argv[5];
            if (!read_file(program, bytes) || bytes.empty())
                return fail(item, std::string("cannot read ") + program);
            if (full && bytes.size() < target)
                append_stand_in(bytes, target - bytes.size(), random, shape_of(item.file_name));
        } else {
            append_stand_in(bytes, target, random, shape_of(item.file_name));
        }

        const fs::path path = output / item.resource;
        std::string existing;
        // Unchanged files keep their time, so that nothing repacks needlessly.
        if (read_file(path, existing) && existing == bytes)
            continue;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush())
            return fail(item, "cannot write " + path.string());
    }
    return 0;
}
