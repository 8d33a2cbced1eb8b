// A module's resources: where their bytes lie, and copies of them in a
// MyArray.
#pragma once

#include <windows.h>

#include "support/my_array.h"

// Finds resource (`name`, `type`) of `module` and where its bytes lie, to be
// read in place for as long as the module stays loaded. True with `bytes`
// and `size` set (an empty resource has size 0); false, with both untouched, when
// the resource cannot be found, loaded or locked.
bool find_resource(HMODULE module, const wchar_t* name, const wchar_t* type, const void*& bytes, DWORD& size);

// Empties `array`, then copies resource (`name`, `type`) of `module` into it
// with 1-byte elements. True on success, an empty resource giving a blank
// array; false when the resource cannot be found, loaded or locked, or memory
// runs out (after the array layer's message).
bool copy_resource(HMODULE module, const wchar_t* name, const wchar_t* type, MyArray& array);
