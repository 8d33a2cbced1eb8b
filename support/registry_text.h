// Reading a path stored as a registry value, whatever type someone gave it.
#pragma once

#include <windows.h>

#include <cstddef>

constexpr size_t registry_text_capacity = 512; // wide characters, zero included

// Reads the value `name` of `key` into `text`: a REG_SZ value as stored, a
// REG_EXPAND_SZ value with its environment variables expanded. 0, with
// `text` untouched, for a missing value, a value of any other type (a number
// or bytes are no path), one longer than the buffer or filling it without a
// terminator, and an expansion that would not fit.
int read_registry_text(HKEY key, const wchar_t* name, wchar_t (&text)[registry_text_capacity]);
