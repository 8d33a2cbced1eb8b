/*
 * Converts text between wide and ANSI through one template that both directions share, and
 * compares and searches wide strings. to_ansi and to_wide each hand convert a lambda around their
 * system call; convert runs it twice, first to measure and then to fill the caller's array.
 */
#include "support/text.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

// The conversion steps are the same both ways; only the system call, the
// unit types and the element size differ.
template <typename From, typename To, typename Convert>
To* convert(MyArray& array, const From* text, Convert system_convert)
{
    if (!text)
        return nullptr;
    my_free(array);

    const To zero = 0;
    // Empty text is handled apart because the system calls reject a length of zero.
    if (text[0] == 0) {
        array.element_size = sizeof(To);
        my_append(array, &zero, 1);
        return array.byte_size ? array.as<To>() : nullptr;
    }

    size_t units = 0;
    while (text[units])
        ++units;
    if (units > INT32_MAX - 1)
        return nullptr;
    const int n = int(units);

    // n leaves out the terminator, so the system writes none and the zero after the text must come
    // from my_malloc. For "abc" in a single-byte code page, n and len are 3, four elements are
    // allocated and out[3] is the zero.
    const int len = system_convert(text, n, nullptr, 0);
    if (len <= 0)
        return nullptr;
    if (!my_malloc(array, uint32_t(len) + 1, sizeof(To)))
        return nullptr;
    if (system_convert(text, n, array.as<To>(), len + 1) <= 0) {
        my_free(array);
        return nullptr;
    }

    To* out = array.as<To>();
    if (out[len - 1] == 0 && out[len] == 0) {
        my_remove(array, len);
        return array.byte_size ? array.as<To>() : nullptr;
    }
    return out;
}

} // namespace

char* to_ansi(MyArray& array, const wchar_t* text, bool* exact)
{
    // A UTF-8 code page carries every character and takes neither the flag
    // nor the question.
    const bool utf8 = GetACP() == CP_UTF8;
    BOOL replaced = FALSE;
    char* converted = convert<wchar_t, char>(array, text, [&](const wchar_t* in, int n, char* out, int size) {
        return WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, in, n, out, size, nullptr,
                                   utf8 ? nullptr : &replaced);
    });
    // Null text never reaches the system call, so exact is then true beside a null result; check
    // the pointer first.
    if (exact)
        *exact = !replaced;
    return converted;
}

wchar_t* to_wide(MyArray& array, const char* text)
{
    return convert<char, wchar_t>(array, text, [](const char* in, int n, wchar_t* out, int size) {
        return MultiByteToWideChar(CP_ACP, 0, in, n, out, size);
    });
}

int wide_differs(const wchar_t* a, const wchar_t* b)
{
    // Stops at the first difference, so a shorter string is never read past its terminator.
    for (; *a == *b; ++a, ++b)
        if (*a == 0)
            return 0;
    return 1;
}

const wchar_t* wide_find(const wchar_t* text, wchar_t unit)
{
    for (; *text; ++text)
        if (*text == unit)
            return text;
    return nullptr;
}
