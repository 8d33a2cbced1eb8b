// The installation record, HKLM\Software\TARVO: "Katalog" names the program
// directory, "Password" is always empty. The installer's own (32-bit)
// registry view is used; none of the operations shows a message, and their
// failures are silent by design.
#pragma once

#include "support/registry_directory.h"

// Creates or rewrites the record for `directory`. Null or empty: no change.
void write_install_record(const wchar_t* directory);

// 1 when `directory` has been filled from "Katalog" (one trailing backslash
// or slash cut), also when the text is empty or no full path ("KADRY",
// "C:"): what to make of it is the caller's. 0 when there is no usable
// record (no key, no value, a value that is not text, one over 1024 bytes
// or one filling them with no terminator), in which case `directory` keeps
// what it held.
int read_install_record(wchar_t (&directory)[registry_directory_capacity]);

// Removes the key with both values; a missing key is no error.
void delete_install_record();
