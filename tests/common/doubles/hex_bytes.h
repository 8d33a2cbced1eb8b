// Bytes written as the records of the test doubles show them: two capital
// hex digits each, one space between. Header-only, for the doubles that
// cannot link the tests' library.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

inline std::string hex(const unsigned char* bytes, size_t length)
{
    std::string result;
    char digits[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        result += (i ? " " : "") + std::string(digits);
    }
    return result;
}

inline std::string hex(const std::string& bytes)
{
    return hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}
