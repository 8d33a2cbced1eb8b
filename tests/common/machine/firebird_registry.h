// The Firebird server's instance record, as the tests lay it down and clear
// it: HKLM "Software\Firebird Project\Firebird Server\Instances", value
// "DefaultInstance", in either registry view.
#pragma once

#include <windows.h>

#include <string>

// Writes "DefaultInstance" as REG_SZ in `view` (KEY_WOW64_64KEY or
// KEY_WOW64_32KEY), with its terminating zero unless told otherwise; true on
// success.
bool set_default_instance(const std::wstring& value, REGSAM view, bool terminated = true);
// Writes "DefaultInstance" of any type, as raw bytes, in `view`.
bool set_default_instance_raw(DWORD type, const void* data, DWORD bytes, REGSAM view);
// Creates the key without the value.
bool create_instances_key(REGSAM view);
// Deletes "Software\Firebird Project" in both views.
void delete_firebird_keys();
// "DefaultInstance" of the view as text, or "(no key)" or "(no value)"
// (registry_view.h).
std::wstring default_instance_in(REGSAM view);
