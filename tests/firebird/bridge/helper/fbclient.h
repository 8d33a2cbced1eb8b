// The system's own Firebird client library (libfbclient.so.2), loaded at run
// time so that the helper builds without Firebird's development files. Our
// own declarations of the few calls the bridge makes, as the library's
// public C interface has them on this platform.
#pragma once

#include <cstdint>
#include <string>

using IscStatus = intptr_t;       // ISC_STATUS
using FbApiHandle = unsigned int; // FB_API_HANDLE: 32 bits on 64-bit Unix
using IscLong = int;              // ISC_LONG
constexpr int isc_status_length = 20;

struct FbClient {
    IscStatus (*isc_service_attach)(IscStatus*, unsigned short, const char*, FbApiHandle*, unsigned short,
                                    const char*) = nullptr;
    IscStatus (*isc_service_detach)(IscStatus*, FbApiHandle*) = nullptr;
    IscStatus (*isc_service_start)(IscStatus*, FbApiHandle*, IscLong*, unsigned short, const char*) = nullptr;
    IscStatus (*isc_service_query)(IscStatus*, FbApiHandle*, IscLong*, unsigned short, const char*, unsigned short,
                                   const char*, unsigned short, char*) = nullptr;
    IscLong (*fb_interpret)(char*, unsigned int, const IscStatus**) = nullptr;
    IscLong (*isc_sqlcode)(const IscStatus*) = nullptr;
    IscLong (*isc_vax_integer)(const char*, short) = nullptr;
    std::string directory; // where the library lies, e.g. /usr/lib/x86_64-linux-gnu
};

// Loads the library and binds the calls; false with a message in `error`.
bool load_fbclient(FbClient& client, std::string& error);

// The lines fb_interpret gives for a status vector, joined by line feeds.
std::string interpret_all(const FbClient& client, const IscStatus* status);
