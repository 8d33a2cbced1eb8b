// Conversion between wide (UTF-16) text and the system ANSI code page, and
// two small wide-string helpers.
//
// A conversion replaces whatever the caller's array held (also when it then
// fails), leaves the text followed by exactly one zero element in it (element
// size 1 for ANSI, 2 for wide) and returns the array's items. It returns null
// when an argument is null (array untouched) or the system conversion fails
// (array left blank). The pointer lives until the array next changes.
#pragma once

#include "support/my_array.h"

//
// to_ansi never maps a character the code page lacks to a look-alike (no
// best fit): it becomes the system's default character, and `exact`, when
// given, is set to whether none did.
char* to_ansi(MyArray& array, const wchar_t* text, bool* exact = nullptr);
wchar_t* to_wide(MyArray& array, const char* text);

// 0 when a and b are equal unit for unit, 1 otherwise. Case-sensitive.
int wide_differs(const wchar_t* a, const wchar_t* b);

// First occurrence of `unit` in `text`, or null; searching for 0 gives null.
const wchar_t* wide_find(const wchar_t* text, wchar_t unit);
