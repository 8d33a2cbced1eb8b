// The loaded Firebird client library of a run. Its owner keeps one for the
// whole process, so that a server installation that stopped before its
// database user was there leaves the library loaded and the next one in the
// same run uses it again without loading it. A library still loaded when
// the owner ends stays loaded: the process's end releases it.
#pragma once

#include <windows.h>

class FbClientModule {
public:
    FbClientModule() = default;
    FbClientModule(const FbClientModule&) = delete;
    FbClientModule& operator=(const FbClientModule&) = delete;

    // Loads the client through fb_load_client (`instance_dir`, `report` as
    // there) unless one is loaded already. Whether one is loaded now.
    bool load(const wchar_t* instance_dir, int report);

    // Unloads the library; nothing when none is loaded.
    void release();

    HMODULE get() const { return module_; }

private:
    HMODULE module_ = nullptr;
};
