// What the installer variant that cannot read some files' access lists and
// the cases that drive it agree on.
#pragma once

// The names of the files (the last part of a path, any case), separated by
// ";", whose access lists the variant cannot read; absent: none.
inline constexpr const wchar_t* sealed_files_variable = L"VELKARIS_SEALED_FILES";
