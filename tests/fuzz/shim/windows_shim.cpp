// Native stand-ins for the Win32 calls that the fuzzed readers make, after
// the calls' documented contracts, reduced to what those readers need.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "crt_extras.h"
#include "shim_state.h"

namespace {

// One per thread, as on Windows. Success does not reset it, so it means something only right after
// a call that failed and set it; the registry calls return their status instead and leave it
// alone.
thread_local DWORD last_error = 0;
// Volatile, so that the compiler cannot drop the length reads whose results nobody uses.
volatile size_t shown_length;

// Code page 1250, bytes 0x80..0xFF; the five bytes it leaves unassigned
// map to the control characters of their own number, as Windows maps them.
// Kept as laid out (eight code points a row, as the code page's tables print them).
// clang-format off
const wchar_t cp1250_high[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9
};
// clang-format on

struct RegistryValue {
    // Tells a missing value from one that is present but has no bytes.
    bool set = false;
    std::wstring name;
    DWORD type = REG_NONE;
    std::vector<unsigned char> bytes;
};
// The whole registry: each opened key leads here, and a new value replaces the old one whatever
// its name.
RegistryValue registry_value;
std::string drive_root = "/nonexistent";

// Undoes the +1 of CreateFileW. INVALID_HANDLE_VALUE becomes -2, which the system calls refuse as
// a descriptor.
int fd_of(HANDLE file) { return int(reinterpret_cast<intptr_t>(file)) - 1; }

// A negative length counts the terminator too: "ab" with -1 is 3 units, with 2 it is 2.
size_t units(const wchar_t* text, int length) { return length < 0 ? wcslen(text) + 1 : size_t(length); }

wchar_t fold(wchar_t c) { return wchar_t(towupper(wint_t(c))); }

// The Microsoft run time's "%I64" prefix reads as the C library's "%ll".
template <typename Char>
std::basic_string<Char> native_format(const Char* format)
{
    std::basic_string<Char> out;
    for (const Char* at = format; *at; ++at) {
        // The tests run left to right and stop at the first mismatch, so a format that ends in "I"
        // or "I6" is not read past its terminator.
        if (at[0] == Char('I') && at[1] == Char('6') && at[2] == Char('4')) {
            out += Char('l');
            out += Char('l');
            // Two here and one from the loop skip the three characters, so "%I64d" becomes "%lld".
            at += 2;
            continue;
        }
        out += *at;
    }
    return out;
}

} // namespace

int _vsnwprintf(wchar_t* buffer, size_t capacity, const wchar_t* format, va_list args)
{
    // The converted format is a temporary that lives until the whole call has returned, so its
    // pointer stays valid throughout. The result is negative when the text and its terminator do
    // not fit.
    return vswprintf(buffer, capacity, native_format(format).c_str(), args);
}

int _vsnprintf(char* buffer, size_t capacity, const char* format, va_list args)
{
    return vsnprintf(buffer, capacity, native_format(format).c_str(), args);
}

void shim_set_registry_value(const wchar_t* name, DWORD type, const unsigned char* bytes, size_t size)
{
    // The bytes are copied, so the caller's buffer need not outlive the call.
    registry_value = {true, name, type, std::vector<unsigned char>(bytes, bytes + size)};
}

void shim_clear_registry() { registry_value = {}; }

void shim_set_drive_root(const std::string& root) { drive_root = root; }

// With the root "/r", "c:\dir\a.txt" becomes "/r/C/dir/a.txt": the drive letter is put in upper
// case and the backslash after the colon supplies the next slash. A path without a drive does not
// get the root.
std::string shim_native_path(const wchar_t* path)
{
    std::string out;
    const wchar_t* at = path;
    if (path[0] && path[1] == L':') {
        out = drive_root + "/" + char(towupper(wint_t(path[0])) & 0x7F);
        at += 2;
    }
    for (; *at; ++at) {
        const uint32_t c = uint32_t(*at) & 0xFFFF;
        if (c == '\\')
            out += '/';
        else if (c < 0x80)
            out += char(c);
        else if (c < 0x800) {
            // Two bytes of UTF-8 for units below 0x800: 0x0142 gives 0xC5 0x82.
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else {
            // Three bytes for the rest: 0x20AC gives 0xE2 0x82 0xAC.
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int MessageBoxW(HWND, const wchar_t* text, const wchar_t* caption, UINT)
{
    // Reading both texts whole lets the sanitizer see an unterminated one.
    shown_length = wcslen(text) + wcslen(caption);
    return IDOK;
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT)
{
    shown_length = strlen(text) + strlen(caption);
    return IDOK;
}

// Agrees with cp1250_high, which both conversions below use whatever code page they are asked for.
UINT GetACP() { return 1250; }

int MultiByteToWideChar(UINT, DWORD, const char* text, int length, wchar_t* out, int capacity)
{
    // One byte makes one unit in this code page, so the count of bytes is also the length needed.
    const size_t count = length < 0 ? strlen(text) + 1 : size_t(length);
    if (capacity == 0)
        return int(count);
    // Refused before anything is written, so a buffer that is too small stays as it was.
    if (size_t(capacity) < count) {
        last_error = 122; // ERROR_INSUFFICIENT_BUFFER
        return 0;
    }
    for (size_t i = 0; i < count; ++i) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would turn negative and
        // index outside the table. Byte 0xB3 reads entry 0x33, which is 0x0142.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        out[i] = byte < 0x80 ? wchar_t(byte) : cp1250_high[byte - 0x80];
    }
    return int(count);
}

int WideCharToMultiByte(UINT, DWORD, const wchar_t* text, int length, char* out, int capacity, const char*,
                        BOOL* used_default)
{
    const size_t count = units(text, length);
    if (capacity != 0 && size_t(capacity) < count) {
        last_error = 122;
        return 0;
    }
    // The loop runs even when capacity is 0 and only the length is asked for, so such a call also
    // reports whether a unit had to be replaced.
    for (size_t i = 0; i < count; ++i) {
        const wchar_t unit = text[i];
        int byte = unit < 0x80 ? int(unit) : -1;
        // Searches the table backwards from unit to byte: 0x0142 is found at 0x33 and gives 0xB3.
        // The search ends once a byte is set, and ASCII skips it.
        for (int j = 0; byte < 0 && j < 128; ++j)
            if (cp1250_high[j] == unit)
                byte = 0x80 + j;
        if (byte < 0) {
            // The replacement is a question mark whatever default the caller passes.
            byte = '?';
            if (used_default)
                *used_default = TRUE;
        }
        if (capacity != 0)
            out[i] = char(byte);
    }
    return int(count);
}

int CompareStringOrdinal(const wchar_t* a, int a_length, const wchar_t* b, int b_length, BOOL ignore_case)
{
    // Unlike in the conversions, a negative length leaves the terminator out here.
    const size_t la = a_length < 0 ? wcslen(a) : size_t(a_length);
    const size_t lb = b_length < 0 ? wcslen(b) : size_t(b_length);
    for (size_t i = 0; i < la && i < lb; ++i) {
        const wchar_t x = ignore_case ? fold(a[i]) : a[i];
        const wchar_t y = ignore_case ? fold(b[i]) : b[i];
        if (x != y)
            return x < y ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    }
    // Reached when one text begins with the other: equal lengths mean equal texts, otherwise the
    // shorter sorts first, so "ab" is less than "abc".
    return la == lb ? CSTR_EQUAL : la < lb ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
}

HANDLE CreateFileW(const wchar_t* name, DWORD, DWORD, SECURITY_ATTRIBUTES*, DWORD, DWORD, HANDLE)
{
    // Opens for reading whatever access and disposition are asked for, and never creates a file.
    const int fd = open(shim_native_path(name).c_str(), O_RDONLY);
    if (fd < 0) {
        last_error = errno == ENOENT ? ERROR_FILE_NOT_FOUND : 5; // ERROR_ACCESS_DENIED
        return INVALID_HANDLE_VALUE;
    }
    // One is added so that descriptor 0 does not become a null handle; fd_of takes it off again.
    return reinterpret_cast<HANDLE>(intptr_t(fd) + 1);
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    struct stat status;
    if (fstat(fd_of(file), &status) != 0)
        return FALSE;
    size->QuadPart = status.st_size;
    return TRUE;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD to_read, DWORD* read, OVERLAPPED*)
{
    // The parameter named read hides the system call, hence the leading colons. At the end of the
    // file the call succeeds with a count of 0.
    const ssize_t got = ::read(fd_of(file), buffer, to_read);
    if (got < 0)
        return FALSE;
    *read = DWORD(got);
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) { return close(fd_of(handle)) == 0; }

DWORD GetFileAttributesW(const wchar_t* name)
{
    struct stat status;
    if (stat(shim_native_path(name).c_str(), &status) != 0) {
        last_error = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        return INVALID_FILE_ATTRIBUTES;
    }
    // A directory gets 0x10, any other existing entry the normal attribute.
    return S_ISDIR(status.st_mode) ? 0x10 : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetLastError() { return last_error; }

// Resolves against C:\ as the current directory: "\\" and "/" both
// separate, repeated separators and "." go, ".." climbs but not above the
// root.
DWORD GetFullPathNameW(const wchar_t* name, DWORD capacity, wchar_t* out, wchar_t** file_part)
{
    std::wstring text = name;
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    std::wstring root;
    size_t at = 0;
    if (text.size() >= 2 && text[1] == L':') {
        // The part after the colon counts from the drive's root even without a separator, so "C:a"
        // gives "C:\a".
        root = text.substr(0, 2) + L"\\";
        at = 2;
    } else if (text.rfind(L"\\\\", 0) == 0) {
        // For a network path the server and share together are the root, so ".." cannot climb out
        // of the share: "\\srv\share\a\..\..\b" gives "\\srv\share\b". With no separator after the
        // share, the whole text is the root.
        const size_t server_end = text.find(L'\\', 2);
        const size_t share_end = server_end == std::wstring::npos ? server_end : text.find(L'\\', server_end + 1);
        root = share_end == std::wstring::npos ? text : text.substr(0, share_end);
        at = root.size();
        root += L"\\";
    } else {
        root = L"C:\\";
    }
    std::vector<std::wstring> parts;
    std::wstring part;
    // Runs one place past the last character so that the final part is handled like those closed
    // by a separator. "C:\a\.\b\..\c" leaves the parts "a" and "c".
    for (size_t i = at; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == L'\\') {
            if (part == L"..") {
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != L".")
                parts.push_back(part);
            part.clear();
        } else
            part += text[i];
    }
    std::wstring full = root;
    for (size_t i = 0; i < parts.size(); ++i)
        full += (i ? L"\\" : L"") + parts[i];
    // A trailing separator is kept, but not doubled when no parts remain, since the root already
    // ends with one.
    if (!text.empty() && text.back() == L'\\' && !parts.empty())
        full += L'\\';
    if (file_part)
        *file_part = nullptr;
    // The two results count differently: too small a buffer gives the size with the terminator,
    // success the length without it. For "C:\a" a capacity of 4 returns 5, and a capacity of 5
    // returns 4.
    if (full.size() + 1 > capacity)
        return DWORD(full.size() + 1);
    wcscpy(out, full.c_str());
    return DWORD(full.size());
}

BOOL GetComputerNameExW(COMPUTER_NAME_FORMAT format, wchar_t* out, DWORD* size)
{
    const wchar_t* name = format == ComputerNameNetBIOS ? shim_computer_name : shim_computer_dns_name;
    const DWORD length = DWORD(wcslen(name));
    // The terminator needs room too. The NetBIOS name has 8 characters: a size of 8 is refused and
    // set to 9, while a size of 9 succeeds and is set to 8.
    if (*size <= length) {
        *size = length + 1;
        last_error = ERROR_MORE_DATA;
        return FALSE;
    }
    wcscpy(out, name);
    *size = length;
    return TRUE;
}

// Two variables are known; "%NAME%" of any other stays as written.
DWORD ExpandEnvironmentStringsW(const wchar_t* text, wchar_t* out, DWORD capacity)
{
    std::wstring result;
    for (const wchar_t* at = text; *at;) {
        // A percent sign with no partner is copied as an ordinary character.
        const wchar_t* end = *at == L'%' ? wcschr(at + 1, L'%') : nullptr;
        if (!end) {
            result += *at++;
            continue;
        }
        // The name lies between the signs and is matched without regard to case. "%%" gives an
        // empty name, which matches neither variable and stays as written.
        const std::wstring name(at + 1, end);
        if (CompareStringOrdinal(name.c_str(), -1, L"SystemRoot", -1, TRUE) == CSTR_EQUAL)
            result += L"C:\\Windows";
        else if (CompareStringOrdinal(name.c_str(), -1, L"ProgramFiles", -1, TRUE) == CSTR_EQUAL)
            result += L"C:\\Program Files";
        else
            result.append(at, end + 1);
        at = end + 1;
    }
    // Counts the terminator whether or not the text fitted, so a result above capacity means that
    // nothing was written. "%SystemRoot%\a" becomes 12 characters and returns 13.
    const DWORD needed = DWORD(result.size() + 1);
    if (needed <= capacity)
        wcscpy(out, result.c_str());
    return needed;
}

LSTATUS RegOpenKeyExW(HKEY, const wchar_t*, DWORD, REGSAM, HKEY* result)
{
    *result = reinterpret_cast<HKEY>(&registry_value);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, const wchar_t* sub_key, DWORD, wchar_t*, DWORD, REGSAM access, SECURITY_ATTRIBUTES*,
                        HKEY* result, DWORD*)
{
    // Creating is the same as opening, because a key always exists here; the disposition is not
    // written.
    return RegOpenKeyExW(key, sub_key, 0, access, result);
}

// Text travels as UTF-16: each two stored bytes are one wchar_t here, and
// sizes are counted in the caller's units, so a value over the caller's
// buffer is refused as on Windows whatever width wchar_t has.
LSTATUS RegQueryValueExW(HKEY, const wchar_t* name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    // When the value is absent, type and size are left untouched.
    if (!registry_value.set || CompareStringOrdinal(name, -1, registry_value.name.c_str(), -1, TRUE) != CSTR_EQUAL)
        return LSTATUS(ERROR_FILE_NOT_FOUND);
    const std::vector<unsigned char>& bytes = registry_value.bytes;
    const bool text = registry_value.type == REG_SZ || registry_value.type == REG_EXPAND_SZ;
    // An odd byte count is rounded up to a whole unit: 5 bytes of text need 3 units, which is 12
    // bytes where wchar_t has four. No terminator is added, so text stored without one comes out
    // without one.
    const size_t needed = text ? (bytes.size() + 1) / 2 * sizeof(wchar_t) : bytes.size();
    if (type)
        *type = registry_value.type;
    // Without a buffer the call only reports type and size.
    if (!data) {
        *size = DWORD(needed);
        return ERROR_SUCCESS;
    }
    // The caller learns the size it needs, and its buffer is not touched.
    if (*size < needed) {
        *size = DWORD(needed);
        return LSTATUS(ERROR_MORE_DATA);
    }
    if (text) {
        wchar_t* units_out = reinterpret_cast<wchar_t*>(data);
        // Low byte first; an odd last byte becomes a unit whose upper half is zero.
        for (size_t i = 0; i < bytes.size(); i += 2)
            units_out[i / 2] = wchar_t(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0));
    } else if (!bytes.empty())
        memcpy(data, bytes.data(), bytes.size());
    *size = DWORD(needed);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY) { return ERROR_SUCCESS; }

LSTATUS RegSetValueExW(HKEY, const wchar_t* name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    shim_set_registry_value(name, type, data, size);
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyW(HKEY, const wchar_t*)
{
    // The one value goes with whichever key is deleted.
    shim_clear_registry();
    return ERROR_SUCCESS;
}

// A native process carries no resources.
HRSRC FindResourceW(HMODULE, const wchar_t*, const wchar_t*)
{
    // The lookup always fails here, and the three calls after it answer with null or 0 to match.
    last_error = 1813; // ERROR_RESOURCE_TYPE_NOT_FOUND
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC) { return nullptr; }

void* LockResource(HGLOBAL) { return nullptr; }

DWORD SizeofResource(HMODULE, HRSRC) { return 0; }
