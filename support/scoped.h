// One small owner per kind of Windows handle, each releasing its handle on
// every path out of the scope that holds it.
#pragma once

#include <windows.h>

#include <utility>

// Ties a handle to a scope. Scoped stores it and leaves to its Traits which value means empty,
// which values are valid and how one is closed; ScopedCom does the same for a COM reference,
// through Release. Copying is deleted and no move is offered, so ownership leaves a Scoped only
// through release().
template <typename Handle, typename Traits>
class Scoped {
public:
    Scoped() = default;
    explicit Scoped(Handle handle) : handle_(handle) {}
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    ~Scoped() { reset(); }

    Handle get() const { return handle_; }
    // For calls that return a handle through a pointer. What is held is closed first, since the
    // call overwrites the slot and the old value would be lost.
    Handle* out()
    {
        reset();
        return &handle_;
    }
    explicit operator bool() const { return Traits::valid(handle_); }
    // Gives up the handle without closing it: closing falls to the caller, and the destructor then
    // finds the empty value.
    Handle release() { return std::exchange(handle_, Traits::empty()); }
    void reset(Handle handle = Traits::empty())
    {
        if (Traits::valid(handle_))
            Traits::close(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = Traits::empty();
};

struct KernelHandleTraits {
    static HANDLE empty() { return nullptr; }
    // Both values count as no handle, because CreateFileW fails with INVALID_HANDLE_VALUE while
    // CreateEventW and OpenProcess fail with null.
    static bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};
// Only the empty value differs; the inherited test still turns away null as well.
struct FileHandleTraits : KernelHandleTraits {
    static HANDLE empty() { return INVALID_HANDLE_VALUE; }
};
struct KeyTraits {
    static HKEY empty() { return nullptr; }
    static bool valid(HKEY k) { return k != nullptr; }
    static void close(HKEY k) { RegCloseKey(k); }
};
struct ModuleTraits {
    static HMODULE empty() { return nullptr; }
    static bool valid(HMODULE m) { return m != nullptr; }
    static void close(HMODULE m) { FreeLibrary(m); }
};
struct GdiObjectTraits {
    static HGDIOBJ empty() { return nullptr; }
    static bool valid(HGDIOBJ o) { return o != nullptr; }
    static void close(HGDIOBJ o) { DeleteObject(o); }
};
// A search handle must be closed with FindClose, not CloseHandle, so it cannot share the file
// traits.
struct FindTraits {
    static HANDLE empty() { return INVALID_HANDLE_VALUE; }
    static bool valid(HANDLE h) { return h != INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { FindClose(h); }
};
struct LocalMemoryTraits {
    static HLOCAL empty() { return nullptr; }
    static bool valid(HLOCAL m) { return m != nullptr; }
    static void close(HLOCAL m) { LocalFree(m); }
};

using ScopedHandle = Scoped<HANDLE, KernelHandleTraits>; // events, mutexes, processes
using ScopedFile = Scoped<HANDLE, FileHandleTraits>;     // CreateFileW results
using ScopedKey = Scoped<HKEY, KeyTraits>;
using ScopedModule = Scoped<HMODULE, ModuleTraits>;
using ScopedGdiObject = Scoped<HGDIOBJ, GdiObjectTraits>;
using ScopedFind = Scoped<HANDLE, FindTraits>;         // FindFirstFileW searches
using ScopedLocal = Scoped<HLOCAL, LocalMemoryTraits>; // memory the system gave with LocalAlloc

// Owns one reference to a COM interface.
template <typename Interface>
class ScopedCom {
public:
    ScopedCom() = default;
    ScopedCom(const ScopedCom&) = delete;
    ScopedCom& operator=(const ScopedCom&) = delete;
    ~ScopedCom() { reset(); }

    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // Fits the void** parameter of QueryInterface and CoCreateInstance; the interface ID passed
    // beside it must be that of `Interface`, as the cast hides a mismatch.
    void** out()
    {
        reset();
        return reinterpret_cast<void**>(&pointer_);
    }
    void reset()
    {
        if (pointer_)
            pointer_->Release();
        pointer_ = nullptr;
    }

private:
    Interface* pointer_ = nullptr;
};
