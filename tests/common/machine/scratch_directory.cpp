#include "common/machine/scratch_directory.h"

#include <cstdlib>
#include <filesystem>

namespace {

// The program's own scratch folder when the suite runs it on a machine of its
// own (tests/own-machine.sh), the build's otherwise.
std::filesystem::path scratch_root()
{
    const wchar_t* own = _wgetenv(L"VELKARIS_TEST_SCRATCH");
    return own && *own ? std::filesystem::path(own) : std::filesystem::path(VELKARIS_TEST_SCRATCH);
}

} // namespace

std::wstring fresh_scratch_directory(const wchar_t* name)
{
    const std::filesystem::path directory = scratch_root() / name;
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    std::filesystem::create_directories(directory);
    return directory.wstring();
}
