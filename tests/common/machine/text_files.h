// Texts as tests compare them: narrowed to UTF-8 or the ANSI code page,
// and a file's lines.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

std::string utf8(const std::wstring& text);
std::string ansi(const std::wstring& text); // the ANSI code page, as velkaris.cfg holds its texts
std::vector<std::string> lines_of(const std::filesystem::path& path); // without their line ends
