// The one rule by which the program tells whether two texts name the same
// directory: as Windows compares names, whatever their case, and whatever
// separators end them.
#pragma once

// 1 when `a` and `b` name the same directory by that rule: equal, ignoring
// case the ordinal way (CompareStringOrdinal), once trailing backslashes
// and slashes are left off.
int same_directory(const wchar_t* a, const wchar_t* b);
