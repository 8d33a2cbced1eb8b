/*
 * Walks the running executable's import descriptors in memory, compares each imported name with
 * the one asked for, case included and whatever the library, and swaps the address in the first
 * slot that matches.
 */
#include "import_slot.h"

#include <windows.h>

#include <cstring>

void* redirect_import(const char* function, void* replacement)
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress)
        return nullptr;
    for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name; ++library) {
        // The loader overwrites FirstThunk with addresses, so names are read from
        // OriginalFirstThunk; both arrays run in step, entry for entry.
        auto* names =
            reinterpret_cast<const IMAGE_THUNK_DATA*>(base + (library->OriginalFirstThunk ? library->OriginalFirstThunk
                                                                                          : library->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal carries no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* named = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(named->Name), function) != 0)
                continue;
            void** slot = reinterpret_cast<void**>(&slots->u1.Function);
            DWORD protection = 0;
            if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection))
                return nullptr;
            void* previous = *slot;
            *slot = replacement;
            // Puts the page's old protection back; the last argument may not be null, so the
            // variable is reused.
            VirtualProtect(slot, sizeof *slot, protection, &protection);
            return previous;
        }
    }
    return nullptr;
}
