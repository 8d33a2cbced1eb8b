// The few Win32 types, constants and calls that the fuzzed readers use,
// declared here by hand so that they build natively. wchar_t stays the
// native one; each unit holds one UTF-16 code unit, as on Windows.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define TRUE 1
#define FALSE 0

using BOOL = int;
using BYTE = unsigned char;
using WORD = unsigned short;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using LONGLONG = int64_t;
using LSTATUS = LONG;
using LPCWSTR = const wchar_t*;
using HANDLE = void*;
using HWND = struct ShimWindow*;
using HINSTANCE = struct ShimModule*;
using HMODULE = HINSTANCE;
using HKEY = struct ShimKey*;
using HRSRC = struct ShimResource*;
using HGLOBAL = void*;
using HLOCAL = void*;
using HGDIOBJ = void*;
using REGSAM = DWORD;

// Two views of the same eight bytes. The low half comes first, so on a little-endian machine
// u.HighPart is the upper half of QuadPart.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

// These are macros rather than constexpr values because a cast from an integer to a pointer is no
// constant expression. This one is not null, so a failed CreateFileW shows only when its result is
// compared with this value.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(intptr_t(-1)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(uintptr_t(0x80000002)))
// A resource number travels as a pointer below 0x10000: the cast to WORD cuts it to 16 bits, and
// the result must not be read as text.
#define MAKEINTRESOURCEW(id) (reinterpret_cast<const wchar_t*>(uintptr_t(WORD(id))))
#define RT_RCDATA MAKEINTRESOURCEW(10)

// Signed, as the registry calls return it, while the codes below are DWORD like the result of
// GetLastError; a registry call that returns one of those casts it.
constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_MORE_DATA = 234;

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr int IDOK = 1;
constexpr int IDYES = 6;

constexpr DWORD REG_NONE = 0;
// The registry calls treat this type and REG_EXPAND_SZ as text and size them in wchar_t; other
// types pass as plain bytes.
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr REGSAM KEY_QUERY_VALUE = 0x1;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD SECURITY_SQOS_PRESENT = 0x100000;
constexpr DWORD SECURITY_IDENTIFICATION = 1 << 16;
// All bits are set, the one for a directory among them, so compare with this value before testing
// single attributes.
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Zero is left free for failure, so subtracting CSTR_EQUAL from a successful result gives the
// usual negative, zero or positive order.
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;

enum COMPUTER_NAME_FORMAT {
    ComputerNameNetBIOS,
    ComputerNameDnsHostname,
    ComputerNameDnsDomain,
    ComputerNameDnsFullyQualified,
};

// Left incomplete, since the calls below take them only by pointer.
struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

UINT GetACP();
// A negative length means zero-terminated text, with the terminator counted in the result; a
// capacity of 0 asks only for the length needed.
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* text, int length, wchar_t* out, int capacity);
int WideCharToMultiByte(UINT code_page, DWORD flags, const wchar_t* text, int length, char* out, int capacity,
                        const char* default_char, BOOL* used_default);
int CompareStringOrdinal(const wchar_t* a, int a_length, const wchar_t* b, int b_length, BOOL ignore_case);

HANDLE CreateFileW(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                   DWORD flags, HANDLE template_file);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
BOOL ReadFile(HANDLE file, void* buffer, DWORD to_read, DWORD* read, OVERLAPPED* overlapped);
BOOL CloseHandle(HANDLE handle);
DWORD GetFileAttributesW(const wchar_t* name);
DWORD GetLastError();
DWORD GetFullPathNameW(const wchar_t* name, DWORD capacity, wchar_t* out, wchar_t** file_part);
BOOL GetComputerNameExW(COMPUTER_NAME_FORMAT format, wchar_t* out, DWORD* size);
DWORD ExpandEnvironmentStringsW(const wchar_t* text, wchar_t* out, DWORD capacity);

LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* sub_key, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegCreateKeyExW(HKEY key, const wchar_t* sub_key, DWORD reserved, wchar_t* key_class, DWORD options,
                        REGSAM access, SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition);
// The size counts bytes, not characters: the buffer's going in, the value's coming out.
LSTATUS RegQueryValueExW(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LSTATUS RegSetValueExW(HKEY key, const wchar_t* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegDeleteKeyW(HKEY key, const wchar_t* sub_key);
LSTATUS RegCloseKey(HKEY key);

HRSRC FindResourceW(HMODULE module, const wchar_t* name, const wchar_t* type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);

BOOL FreeLibrary(HMODULE module);
BOOL DeleteObject(HGDIOBJ object);
BOOL FindClose(HANDLE search);
HLOCAL LocalFree(HLOCAL memory);
