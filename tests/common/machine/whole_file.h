// Whole files as tests read and write them: bytes in, bytes out, any path
// Windows takes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The file's bytes; empty when there is no file or it cannot be read.
std::string read_whole_file(const std::filesystem::path& path);

// The same for a file that must be there: one that cannot be read fails
// the test.
std::string read_existing_file(const std::filesystem::path& path);

// Replaces the file's bytes with `bytes`; false when not all of them were
// written.
bool write_whole_file(const std::filesystem::path& path, std::string_view bytes);
