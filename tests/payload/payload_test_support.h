// Shared by the payload tests: the resource-only module of crafted packed
// resources, pointing module_instance at a module, directories made and
// listed.
#pragma once

#include <windows.h>

#include <string>

// The crafted resources' DLL, loaded once as a data file; never null in a
// working build.
HMODULE crafted_resources();

// Points module_instance at `module` for the life of the object.
class ModuleInstanceScope {
public:
    explicit ModuleInstanceScope(HMODULE module);
    ~ModuleInstanceScope();
    ModuleInstanceScope(const ModuleInstanceScope&) = delete;
    ModuleInstanceScope& operator=(const ModuleInstanceScope&) = delete;

private:
    HINSTANCE previous_;
};

// Creates the directory and those above it, with the system's calls.
void create_directories(const std::wstring& path);

// Names of what the directory holds, sorted.
std::wstring directory_listing(const std::wstring& directory);
