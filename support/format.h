// Bounded formatting into fixed buffers. Every message and path of the
// installer is formatted through these: a result that would not fit is never
// cut; the call fails (false) and leaves an empty string. Use %ls for wide texts
// and %hs for ANSI texts, whatever the function's own width.
#pragma once

#include <cstdarg>
#include <cstddef>

bool format_text_v(wchar_t* buffer, size_t capacity, const wchar_t* format, va_list args);
bool format_text_v(char* buffer, size_t capacity, const char* format, va_list args);

template <typename Char, size_t N>
bool format_text(Char (&buffer)[N], const Char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool result = format_text_v(buffer, N, format, args);
    va_end(args);
    return result;
}

// The same for a buffer known only by pointer and capacity.
inline bool format_text_n(wchar_t* buffer, size_t capacity, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool result = format_text_v(buffer, capacity, format, args);
    va_end(args);
    return result;
}
