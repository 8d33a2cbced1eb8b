/*
 * Maps the executable as resource data on first call, without running it.
 */
#include "common/driver/setup_resources.h"

HMODULE setup_resources()
{
    static HMODULE module =
        LoadLibraryExW(VELKARIS_SETUP_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    return module;
}
