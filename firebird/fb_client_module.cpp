/*
 * Holds at most one library handle: load calls fb_load_client only while module_ is null, so a
 * failed load can be tried again.
 */
#include "firebird/fb_client_module.h"

#include "firebird/fb_client_api.h"

bool FbClientModule::load(const wchar_t* instance_dir, int report)
{
    if (!module_)
        module_ = fb_load_client(instance_dir, report);
    return module_ != nullptr;
}

void FbClientModule::release()
{
    if (module_)
        FreeLibrary(module_);
    module_ = nullptr;
}
