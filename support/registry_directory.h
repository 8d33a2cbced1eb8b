// Reading a directory stored as a registry value, whatever type someone
// gave it. The installation record and Firebird's instance key both go
// through here.
#pragma once

#include <windows.h>

#include <cstddef>

#include "support/path_join.h"

constexpr size_t registry_directory_capacity = path_capacity;

enum class RegistryDirectory {
    found,     // `directory` holds the value
    not_found, // the key has no such value
    unusable,  // the value is there but names no directory this program can use
};

// Reads the value `name` of `key` into `directory`: a REG_SZ value as
// stored, a REG_EXPAND_SZ value with its environment variables expanded,
// either without one trailing "\" or "/" (a drive's root, "X:\", keeps it). `directory` is untouched unless the
// answer is `found`. Unusable: a value of any other type (a number or bytes
// are no path), one longer than the buffer or filling it without a
// terminator, an expansion that would not fit, or a value that cannot be
// read at all.
RegistryDirectory read_registry_directory(HKEY key, const wchar_t* name,
                                          wchar_t (&directory)[registry_directory_capacity]);
