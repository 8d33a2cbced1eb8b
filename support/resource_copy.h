// Copying a resource of a module into a MyArray.
#pragma once

#include <windows.h>

#include "support/my_array.h"

// Empties `array`, then copies resource (`name`, `type`) of `module` into it
// with 1-byte elements. 1 on success, an empty resource giving 1 and a blank
// array; 0 when the resource cannot be found, loaded or locked, or memory
// runs out (after the array layer's message).
int copy_resource(HMODULE module, const wchar_t* name, const wchar_t* type, MyArray& array);
