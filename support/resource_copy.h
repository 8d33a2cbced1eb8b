// A module's resources: where their bytes lie, and copies of them in a
// MyArray.
#pragma once

#include <windows.h>

#include "support/my_array.h"

// Finds resource (`name`, `type`) of `module` and where its bytes lie, to be
// read in place for as long as the module stays loaded. 1 with `bytes` and
// `size` set (an empty resource has size 0); 0, with both untouched, when
// the resource cannot be found, loaded or locked.
int find_resource(HMODULE module, const wchar_t* name, const wchar_t* type, const void*& bytes, DWORD& size);

// Empties `array`, then copies resource (`name`, `type`) of `module` into it
// with 1-byte elements. 1 on success, an empty resource giving 1 and a blank
// array; 0 when the resource cannot be found, loaded or locked, or memory
// runs out (after the array layer's message).
int copy_resource(HMODULE module, const wchar_t* name, const wchar_t* type, MyArray& array);
