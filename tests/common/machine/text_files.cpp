/*
 * Converts wide text to bytes in a chosen code page, and splits a file read in one piece into
 * lines.
 */
#include "common/machine/text_files.h"

#include <windows.h>

#include <sstream>

#include "common/machine/whole_file.h"

namespace {

std::string narrow(const std::wstring& text, UINT code_page)
{
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // in the result; empty text measures 0 and gives an empty string.
    const int bytes = WideCharToMultiByte(code_page, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size_t(bytes), '\0');
    WideCharToMultiByte(code_page, 0, text.c_str(), int(text.size()), result.data(), bytes, nullptr, nullptr);
    return result;
}

} // namespace

std::string utf8(const std::wstring& text) { return narrow(text, CP_UTF8); }

std::string ansi(const std::wstring& text) { return narrow(text, CP_ACP); }

std::vector<std::string> lines_of(const std::filesystem::path& path)
{
    std::istringstream in(read_whole_file(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // The file is read as binary, so "a\r\n" arrives here as "a\r".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}
