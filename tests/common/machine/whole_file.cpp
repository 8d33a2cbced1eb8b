/*
 * Moves whole files through binary streams, so that line ends pass unchanged.
 */
#include "common/machine/whole_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/machine/text_files.h"

namespace {

// A stream that did not open yields no characters, hence an empty string.
std::string read_from(std::ifstream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

} // namespace

std::string read_whole_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return read_from(in);
}

std::string read_existing_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // EXPECT_TRUE records the failure but lets the test go on, with empty contents.
    EXPECT_TRUE(in) << "cannot read " << utf8(path.wstring());
    return read_from(in);
}

bool write_whole_file(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushing before the check brings out errors in bytes still buffered, which the destructor
    // would swallow.
    return bool(out.flush());
}
