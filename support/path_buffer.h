// A path in a fixed number of wide characters, its zero included. Setting,
// joining or appending reports a result that would not fit as a failure and
// leaves the path empty: a path is never cut, since a cut one names another
// file.
#pragma once

#include <cstddef>
#include <cwchar>

#include "support/path_join.h"

template <size_t Capacity>
class PathBuffer {
public:
    static_assert(Capacity > 0);
    static constexpr size_t capacity = Capacity;

    // `folder` "\" `name`.
    bool join(const wchar_t* folder, const wchar_t* name) { return join_path(text_, folder, name); }

    bool assign(const wchar_t* text)
    {
        text_[0] = 0;
        return append(text);
    }

    // `text` after what the path already holds.
    bool append(const wchar_t* text)
    {
        const size_t held = std::wcslen(text_);
        const size_t added = std::wcslen(text);
        if (added >= Capacity - held) {
            text_[0] = 0;
            return false;
        }
        std::wmemcpy(text_ + held, text, added + 1);
        return true;
    }

    const wchar_t* c_str() const { return text_; }
    bool empty() const { return text_[0] == 0; }

    // For a call that fills the path itself, in at most `capacity`
    // characters with its zero.
    wchar_t* data() { return text_; }

private:
    wchar_t text_[Capacity] = {};
};

// A path formed from one of the program's directories.
using Path = PathBuffer<path_capacity>;

// A path below a folder the program holds, or a directory's resolved form.
using LongPath = PathBuffer<long_path_capacity>;
