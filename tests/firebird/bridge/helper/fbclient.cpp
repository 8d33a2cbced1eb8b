/*
 * Loads the client library at run time, fills FbClient with its entry points and folder, and turns
 * status vectors into text. load_fbclient has to succeed before any call is made through the
 * struct, whose pointers start out null.
 */
#include "fbclient.h"

#include <dlfcn.h>
#include <libgen.h>

#include <vector>

namespace {

// The cast takes its type from the FbClient member, so that declaration must match the library's
// real signature: dlsym checks the name alone.
template <typename Function>
bool bind(void* library, const char* name, Function& function, std::string& error)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        error = std::string("libfbclient.so.2 lacks ") + name;
    return function != nullptr;
}

} // namespace

bool load_fbclient(FbClient& client, std::string& error)
{
    // Kept loaded for the life of the process.
    void* library = dlopen("libfbclient.so.2", RTLD_NOW);
    if (!library) {
        error = std::string("cannot load libfbclient.so.2: ") + dlerror();
        return false;
    }
    // Stops at the first missing name, which `error` then holds; the members bound before it stay
    // set.
    if (!bind(library, "isc_service_attach", client.isc_service_attach, error) ||
        !bind(library, "isc_service_detach", client.isc_service_detach, error) ||
        !bind(library, "isc_service_start", client.isc_service_start, error) ||
        !bind(library, "isc_service_query", client.isc_service_query, error) ||
        !bind(library, "fb_interpret", client.fb_interpret, error) ||
        !bind(library, "isc_sqlcode", client.isc_sqlcode, error) ||
        !bind(library, "isc_vax_integer", client.isc_vax_integer, error))
        return false;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(client.fb_interpret), &info) || !info.dli_fname) {
        error = "cannot tell where libfbclient.so.2 lies";
        return false;
    }
    // dirname may write into its argument and return a pointer into it, hence a writable copy with
    // its final zero.
    std::vector<char> path(info.dli_fname, info.dli_fname + std::string(info.dli_fname).size() + 1);
    client.directory = dirname(path.data());
    return true;
}

std::string interpret_all(const FbClient& client, const IscStatus* status)
{
    std::string lines;
    char line[1024];
    const IscStatus* cursor = status;
    // Each call moves the cursor to the next message and returns 0 when none is left. The caller's
    // pointer stays put.
    while (client.fb_interpret(line, sizeof line, &cursor))
        lines += (lines.empty() ? "" : "\n") + std::string(line);
    return lines;
}
