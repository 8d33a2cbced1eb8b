// Loading one packed payload resource for use, telling the user in the
// product's words when that fails. The licence, the server's function
// library and every extracted file come through here.
#pragma once

#include <windows.h>

#include "support/my_array.h"

// Unpacks the packed resource `name` of module_instance, read in place, into
// `output`, with the wait cursor up while it works. 1 on success. Otherwise
// 0, with `output` blank and the previous cursor back, after one warning box
// owned by `owner` with the main caption:
// - "Nie można załadować zasobu: <name> ..." when the resource cannot be
//   found, loaded or locked;
// - "Błąd podczas dekompresji zasobu: <name> ..." when it cannot be unpacked
//   (too short, a declared length of 0, a damaged stream, another length
//   than declared, or no memory, which the array layer has reported first).
int load_payload(HWND owner, const wchar_t* name, MyArray& output);
