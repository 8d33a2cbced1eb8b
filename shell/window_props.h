// The window property table: ties each of the installer's dialog windows to
// the object that drives it, in a process-wide table of our own rather than
// the system's window properties.
//
// Properties are named; a name is known when it is one of the nine names of
// the fixed name table ("MyProp" is the only one the installer uses). An
// unknown name shows an ANSI warning box (no owner, caption "My SetProp",
// "My GetProp" or "My RemoveProp") and the call fails. A null window fails
// without a message. The table never owns, copies or frees the values.
#pragma once

#include <windows.h>

#include <cstdint>

#include "support/my_array.h"

// One element of the table.
struct WindowPropTriple {
    HWND window;
    int32_t index; // position in the name table, counted from 1
    void* value;
};
// Three 32-bit words on the 32-bit product.
static_assert(sizeof(void*) != 4 || sizeof(WindowPropTriple) == 12);

// The table: triples in the order they were stored; (window, index) pairs
// are not kept unique.
using WindowPropTable = MyArray;

// The one table of the process; blank at start, released at process exit.
extern WindowPropTable window_prop_table;

// Appends (window, index of name, value). 1 when the name is known and the
// window is not null; also 1 when the table could not grow (the array layer
// has then shown its out-of-memory box and the triple is not stored).
int MySetProp(HWND window, const char* name, void* value);

// The value of the first triple for window and name, or null. An empty
// table answers null without looking at the name.
void* MyGetProp(HWND window, const char* name);

// Removes the first triple for window and name and returns its value; null
// when there is none. An empty table answers null without looking at the name.
void* MyRemoveProp(HWND window, const char* name);

// Frees the table's storage and clears all three of its fields. Registered
// to run at normal process exit.
void release_window_prop_table();
