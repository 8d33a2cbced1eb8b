// What the native stand-ins answer with: the one registry value a target
// lays down and the folder that stands for the drives.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// The value `name` of every key opened: `type` and the value's bytes as the
// registry stores them (text as UTF-16LE). Any other name is not found.
void shim_set_registry_value(const wchar_t* name, DWORD type, const unsigned char* bytes, size_t size);
void shim_clear_registry();

// "X:\a\b" is looked up as <root>/X/a/b; a path starting with "/" as it is.
void shim_set_drive_root(const std::string& root);
std::string shim_native_path(const wchar_t* path);

// The computer's names as GetComputerNameExW gives them.
inline constexpr const wchar_t* shim_computer_name = L"KADRY-PC";
inline constexpr const wchar_t* shim_computer_dns_name = L"kadry-pc.firma.local";
