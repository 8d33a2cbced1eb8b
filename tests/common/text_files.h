// Small text files as tests write and read them: plans for stand-in
// programs, the records those programs keep, the bytes of a payload file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

std::string utf8(const std::wstring& text);
std::string ansi(const std::wstring& text); // the ANSI code page, as velkaris.cfg holds its texts
std::vector<std::string> lines_of(const std::filesystem::path& path); // without their line ends
std::string bytes_of(const std::filesystem::path& path);               // empty when there is no file
std::string contents(const std::filesystem::path& path);               // a file that cannot be read fails the test
void write_text(const std::filesystem::path& path, const std::string& text);
