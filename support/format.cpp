/*
 * Formats with the runtime's bounded calls and turns both ways of not fitting into one answer:
 * false and an empty string.
 */
#include "support/format.h"

#include <cstdio>
#include <cwchar>

namespace {

// With capacity 4, "abc" returns 3 and passes; "abcd" returns 4, has no room for its terminator
// and fails.
template <typename Char>
bool finish(Char* buffer, size_t capacity, int written)
{
    // The runtime returns -1 on overflow and leaves an exact fit unterminated.
    if (written < 0 || size_t(written) >= capacity) {
        buffer[0] = 0;
        return false;
    }
    return true;
}

} // namespace

bool format_text_v(wchar_t* buffer, size_t capacity, const wchar_t* format, va_list args)
{
    if (!buffer || capacity == 0)
        return false;
    return finish(buffer, capacity, _vsnwprintf(buffer, capacity, format, args));
}

bool format_text_v(char* buffer, size_t capacity, const char* format, va_list args)
{
    if (!buffer || capacity == 0)
        return false;
    return finish(buffer, capacity, _vsnprintf(buffer, capacity, format, args));
}
