#include "support/format.h"

#include <cstdio>
#include <cwchar>

namespace {

template <typename Char>
int finish(Char* buffer, size_t capacity, int written)
{
    // The runtime returns -1 on overflow and leaves an exact fit unterminated.
    if (written < 0 || size_t(written) >= capacity) {
        buffer[0] = 0;
        return 0;
    }
    return 1;
}

} // namespace

int format_text_v(wchar_t* buffer, size_t capacity, const wchar_t* format, va_list args)
{
    if (!buffer || capacity == 0)
        return 0;
    return finish(buffer, capacity, _vsnwprintf(buffer, capacity, format, args));
}

int format_text_v(char* buffer, size_t capacity, const char* format, va_list args)
{
    if (!buffer || capacity == 0)
        return 0;
    return finish(buffer, capacity, _vsnprintf(buffer, capacity, format, args));
}
