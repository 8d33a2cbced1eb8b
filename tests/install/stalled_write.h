// What the installer variant that stalls in the middle of a file and the
// cases that drive it agree on.
#pragma once

// While this file exists, it holds the name (the last part of a path, any
// case, UTF-16) of a file whose first written buffer is the last thing the
// variant does: it then waits, so that the case sees the file cut and ends
// the run there. A file, not the environment: on a virtual desktop the
// installer is started by the desktop's explorer, which keeps the
// environment it was started with for every later case.
inline constexpr const wchar_t* stalled_file_plan = L"C:\\velkaris-stalled-file.txt";
