// Loading one packed payload resource for use, telling the user in the
// product's words when that fails. The licence, the server's function
// library and every extracted file come through here.
#pragma once

#include <windows.h>

#include "payload/packed_resource.h"
#include "support/box_owner.h"
#include "support/my_array.h"
#include "support/wait_cursor.h"

// Finds the packed resource `name` of module_instance, read in place, and
// checks its header. True on success. Otherwise false, with a blank view
// and `cursor` restored, after one warning through `boxes`:
// - "Nie można załadować zasobu: <name> ..." when the resource cannot be
//   found, loaded or locked;
// - "Błąd podczas dekompresji zasobu: <name> ..." when it is too short or
//   declares a length of 0.
bool find_payload(const MessageBoxOwner& boxes, const wchar_t* name, PackedView& packed, WaitCursor& cursor);

// "Błąd podczas dekompresji zasobu: <name> ...", after restoring `cursor`.
void warn_unpack_failed(const MessageBoxOwner& boxes, const wchar_t* name, WaitCursor& cursor);

// Unpacks the packed resource `name` into `output`, with the wait cursor up
// while it works. True on success. Otherwise false, with `output` blank and
// the previous cursor back, after find_payload's boxes or the unpack box for a
// damaged stream, another length than declared, or no memory (which the
// array layer has reported first).
bool load_payload(const MessageBoxOwner& boxes, const wchar_t* name, MyArray& output);
