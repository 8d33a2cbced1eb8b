// One variant of the client-library double, loaded through fb_load_client
// as the server setup does, and released at scope end. Gives the test the double's control functions.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "double/fb_double.h"
#include "firebird/fb_client_module.h"

// The directory that plays the server's instance directory for `variant`.
std::wstring double_instance(const wchar_t* variant);

class FbDoubleSession {
public:
    explicit FbDoubleSession(const wchar_t* variant = L"complete");
    ~FbDoubleSession();
    FbDoubleSession(const FbDoubleSession&) = delete;
    FbDoubleSession& operator=(const FbDoubleSession&) = delete;

    HMODULE module() const;
    // Forgets scripts, recorded calls and counts.
    void reset() const;
    void script_error(const char* entry, const std::vector<const char*>& lines) const;
    void script_reply(const std::vector<unsigned char>& reply) const;
    std::vector<DoubleCall> calls() const;
    std::vector<std::string> call_entries() const;
    int count(const char* entry) const;

private:
    double_reset_fn reset_ = nullptr;
    double_script_fn script_ = nullptr;
    double_recorded_fn recorded_ = nullptr;
    double_count_fn count_ = nullptr;
    FbClientModule client_;
};
