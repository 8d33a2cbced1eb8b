// Linked into a test variant of the installer only: before main runs, the
// executable's own import slots for every call that changes a file, a
// folder, a link, the registry or a Firebird server's users are pointed at
// counters here. Each counter notes the change and, at the chosen one, ends
// the process with TerminateProcess before the change is made, as a kill or
// a power cut would end it: no destructor, no flush, no message. The
// installer's code is the shipped code, untouched; only the import slots
// differ.
//
// A call counts when it changes something: a folder made that was not
// there, a file or folder deleted that was, a file created, a move, a link
// saved, a shell deletion, a registry key made that was not there, a value
// set, a key deleted that was there, a file deleted or moved through its
// handle, a process started, a user added to a Firebird server through the
// client library the installer loads (its isc_service_start with the add-user
// action: the library's entry points are reached through GetProcAddress,
// whose slot is pointed here too).
#include "change_ending.h"
#include "import_slot.h"

#include "firebird/fb_client_api.h"
#include "firebird/service_codes.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>

namespace {

using CreateDirectoryFn = BOOL(WINAPI*)(LPCWSTR, LPSECURITY_ATTRIBUTES);
using PathFn = BOOL(WINAPI*)(LPCWSTR);
using MoveFileExFn = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
using CreateFileFn = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
using RegCreateKeyExFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, const SECURITY_ATTRIBUTES*,
                                          PHKEY, LPDWORD);
using RegSetValueExFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD);
using RegDeleteKeyFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR);
using RegDeleteValueFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR);
using FileOperationFn = int(WINAPI*)(LPSHFILEOPSTRUCTW);
using CoCreateInstanceFn = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
using SaveFn = HRESULT(STDMETHODCALLTYPE*)(IPersistFile*, LPCOLESTR, BOOL);
using SetFileInformationFn = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
using CreateProcessFn = BOOL(WINAPI*)(LPCWSTR, LPWSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                                      LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION);
using GetProcAddressFn = FARPROC(WINAPI*)(HMODULE, LPCSTR);

struct Originals {
    CreateDirectoryFn create_directory;
    PathFn remove_directory;
    PathFn delete_file;
    MoveFileExFn move_file;
    CreateFileFn create_file;
    RegCreateKeyExFn reg_create_key;
    RegSetValueExFn reg_set_value;
    RegDeleteKeyFn reg_delete_key;
    RegDeleteValueFn reg_delete_value;
    FileOperationFn file_operation;
    CoCreateInstanceFn co_create_instance;
    SaveFn save_link;
    SetFileInformationFn set_file_information;
    CreateProcessFn create_process;
    GetProcAddressFn get_proc_address;
    isc_service_start_fn service_start;
} original{};

unsigned long end_at = 0; // 0: never
unsigned long changes = 0;
HANDLE change_log = INVALID_HANDLE_VALUE;

bool present(const wchar_t* path) { return path && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

void log_line(const std::wstring& line)
{
    if (change_log == INVALID_HANDLE_VALUE)
        return;
    const std::wstring text = line + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(change_log, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

// Notes the change about to be made; at the chosen one the process ends
// here, before it.
void change(const wchar_t* what, const wchar_t* path)
{
    ++changes;
    log_line(std::to_wstring(changes) + L" " + what + L" " + (path ? path : L""));
    if (changes == end_at)
        TerminateProcess(GetCurrentProcess(), ended_at_change_exit);
}

std::wstring key_name(HKEY parent, const wchar_t* subkey)
{
    return std::wstring(parent == HKEY_LOCAL_MACHINE ? L"HKLM\\" : L"(key)\\") + (subkey ? subkey : L"");
}

BOOL WINAPI counted_create_directory(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    if (!present(path))
        change(L"CreateDirectory", path);
    return original.create_directory(path, security);
}

BOOL WINAPI counted_remove_directory(LPCWSTR path)
{
    if (present(path))
        change(L"RemoveDirectory", path);
    return original.remove_directory(path);
}

BOOL WINAPI counted_delete_file(LPCWSTR path)
{
    if (present(path))
        change(L"DeleteFile", path);
    return original.delete_file(path);
}

BOOL WINAPI counted_move_file(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    change(L"MoveFile", (std::wstring(from) + L" -> " + to).c_str());
    return original.move_file(from, to, flags);
}

HANDLE WINAPI counted_create_file(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE model)
{
    const bool creates = disposition == CREATE_NEW || disposition == CREATE_ALWAYS ||
                         disposition == TRUNCATE_EXISTING || (disposition == OPEN_ALWAYS && !present(path));
    if (creates)
        change(L"CreateFile", path);
    return original.create_file(path, access, share, security, disposition, flags, model);
}

LSTATUS WINAPI counted_reg_create_key(HKEY parent, LPCWSTR subkey, DWORD reserved, LPWSTR class_name, DWORD options,
                                      REGSAM access, const SECURITY_ATTRIBUTES* security, PHKEY key,
                                      LPDWORD disposition)
{
    HKEY existing = nullptr;
    if (RegOpenKeyExW(parent, subkey, 0, KEY_QUERY_VALUE, &existing) == ERROR_SUCCESS)
        RegCloseKey(existing);
    else
        change(L"RegCreateKey", key_name(parent, subkey).c_str());
    return original.reg_create_key(parent, subkey, reserved, class_name, options, access, security, key, disposition);
}

LSTATUS WINAPI counted_reg_set_value(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    change(L"RegSetValue", name);
    return original.reg_set_value(key, name, reserved, type, data, size);
}

LSTATUS WINAPI counted_reg_delete_key(HKEY parent, LPCWSTR subkey)
{
    HKEY existing = nullptr;
    if (RegOpenKeyExW(parent, subkey, 0, KEY_QUERY_VALUE, &existing) == ERROR_SUCCESS) {
        RegCloseKey(existing);
        change(L"RegDeleteKey", key_name(parent, subkey).c_str());
    }
    return original.reg_delete_key(parent, subkey);
}

LSTATUS WINAPI counted_reg_delete_value(HKEY key, LPCWSTR name)
{
    change(L"RegDeleteValue", name);
    return original.reg_delete_value(key, name);
}

int WINAPI counted_file_operation(LPSHFILEOPSTRUCTW operation)
{
    if (operation && operation->wFunc == FO_DELETE && present(operation->pFrom))
        change(L"ShellDelete", operation->pFrom);
    return original.file_operation(operation);
}

// The file a handle stands for, as the log names it.
std::wstring handle_path(HANDLE file)
{
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD length = GetFinalPathNameByHandleW(file, path, DWORD(std::size(path)), FILE_NAME_NORMALIZED);
    return length > 0 && length < std::size(path) ? path : L"(handle)";
}

BOOL WINAPI counted_set_file_information(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size)
{
    if (kind == FileDispositionInfo && information && static_cast<FILE_DISPOSITION_INFO*>(information)->DeleteFile)
        change(L"DeleteByHandle", handle_path(file).c_str());
    else if (kind == FileRenameInfo)
        change(L"MoveByHandle", handle_path(file).c_str());
    return original.set_file_information(file, kind, information, size);
}

BOOL WINAPI counted_create_process(LPCWSTR program, LPWSTR command_line, LPSECURITY_ATTRIBUTES process_security,
                                   LPSECURITY_ATTRIBUTES thread_security, BOOL inherit, DWORD flags,
                                   LPVOID environment, LPCWSTR folder, LPSTARTUPINFOW startup,
                                   LPPROCESS_INFORMATION process)
{
    change(L"CreateProcess", program ? program : command_line);
    return original.create_process(program, command_line, process_security, thread_security, inherit, flags,
                                   environment, folder, startup, process);
}

IscStatus WINAPI counted_service_start(IscStatus* status, FbHandle* service, FbHandle* reserved, unsigned short length,
                                       const char* request)
{
    if (request && length > 0 && static_cast<unsigned char>(request[0]) == service_code::isc_action_svc_add_user)
        change(L"AddServerUser", L"");
    return original.service_start(status, service, reserved, length, request);
}

// Every library the installer loads hands out its entry points here; only
// the client library's isc_service_start is answered with a counter (names
// given as ordinals pass through).
FARPROC WINAPI counted_get_proc_address(HMODULE module, LPCSTR name)
{
    const FARPROC address = original.get_proc_address(module, name);
    if (!address || reinterpret_cast<ULONG_PTR>(name) <= 0xFFFF || std::strcmp(name, "isc_service_start") != 0)
        return address;
    original.service_start = reinterpret_cast<isc_service_start_fn>(reinterpret_cast<void*>(address));
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&counted_service_start));
}

HRESULT STDMETHODCALLTYPE counted_save_link(IPersistFile* file, LPCOLESTR path, BOOL remember)
{
    change(L"SaveLink", path);
    return original.save_link(file, path, remember);
}

// The shell link's file interface is the system's: its table is shared by
// every link of the process, so its Save is pointed here once, at the first
// link made.
void count_link_saves(IUnknown* link)
{
    if (original.save_link || !link)
        return;
    IPersistFile* file = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
        return;
    void** table = *reinterpret_cast<void***>(file);
    void** slot = &table[6]; // QueryInterface, AddRef, Release, GetClassID, IsDirty, Load, Save
    DWORD protection = 0;
    if (VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) {
        original.save_link = reinterpret_cast<SaveFn>(*slot);
        *slot = reinterpret_cast<void*>(&counted_save_link);
        VirtualProtect(slot, sizeof *slot, protection, &protection);
    }
    file->Release();
}

HRESULT WINAPI counted_co_create_instance(REFCLSID type, LPUNKNOWN outer, DWORD context, REFIID interface_id,
                                          LPVOID* object)
{
    const HRESULT result = original.co_create_instance(type, outer, context, interface_id, object);
    if (SUCCEEDED(result) && IsEqualCLSID(type, CLSID_ShellLink))
        count_link_saves(static_cast<IUnknown*>(*object));
    return result;
}

struct ChangeEnding {
    ChangeEnding()
    {
        wchar_t text[64] = {};
        if (GetEnvironmentVariableW(end_at_change_variable, text, 64))
            end_at = std::wcstoul(text, nullptr, 10);
        wchar_t log[MAX_PATH] = {};
        if (GetEnvironmentVariableW(change_log_variable, log, MAX_PATH))
            change_log = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        redirect("CreateDirectoryW", original.create_directory, &counted_create_directory);
        redirect("RemoveDirectoryW", original.remove_directory, &counted_remove_directory);
        redirect("DeleteFileW", original.delete_file, &counted_delete_file);
        redirect("MoveFileExW", original.move_file, &counted_move_file);
        redirect("CreateFileW", original.create_file, &counted_create_file);
        redirect("RegCreateKeyExW", original.reg_create_key, &counted_reg_create_key);
        redirect("RegSetValueExW", original.reg_set_value, &counted_reg_set_value);
        redirect("RegDeleteKeyW", original.reg_delete_key, &counted_reg_delete_key);
        redirect("RegDeleteValueW", original.reg_delete_value, &counted_reg_delete_value);
        redirect("SHFileOperationW", original.file_operation, &counted_file_operation);
        redirect("CoCreateInstance", original.co_create_instance, &counted_co_create_instance);
        redirect("SetFileInformationByHandle", original.set_file_information, &counted_set_file_information);
        redirect("CreateProcessW", original.create_process, &counted_create_process);
        redirect("GetProcAddress", original.get_proc_address, &counted_get_proc_address);
    }
} change_ending;

} // namespace
