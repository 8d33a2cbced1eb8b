// The Microsoft C run time's bounded formatting, which the product's
// formatting layer calls; given natively on top of the C library.
#pragma once

#include <cstdarg>
#include <cstddef>

int _vsnwprintf(wchar_t* buffer, size_t capacity, const wchar_t* format, va_list args);
int _vsnprintf(char* buffer, size_t capacity, const char* format, va_list args);
