// Names for the rows of a parameterised test, made from the words that
// describe them: gtest takes only letters, digits and '_' in a name.
#pragma once

#include <string>
#include <string_view>

// "a directory in its place" -> "ADirectoryInItsPlace"; anything but ASCII
// letters and digits only separates words.
inline std::string case_name(std::string_view words)
{
    std::string name;
    bool word_start = true;
    for (const char c : words) {
        const bool lower = c >= 'a' && c <= 'z';
        if (lower || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            name += word_start && lower ? char(c - 'a' + 'A') : c;
            word_start = false;
        } else {
            word_start = true;
        }
    }
    return name.empty() ? "_" : name;
}
