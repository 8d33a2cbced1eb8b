// The settings writer shares its file with the reader but is never called
// by it; these stand in for the payload layer's file writers it names, so
// that the fuzz target need not carry the whole layer.
#include <cstdlib>

#include "payload/output_file.h"

int write_array_to_file(const MyArray&, const wchar_t*, Flush) { std::abort(); }

int copy_to_file(const wchar_t*, const wchar_t*, Flush) { std::abort(); }
