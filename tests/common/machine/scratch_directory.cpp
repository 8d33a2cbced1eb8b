#include "common/machine/scratch_directory.h"

#include <filesystem>

std::wstring fresh_scratch_directory(const wchar_t* name)
{
    const std::filesystem::path directory = std::filesystem::path(VELKARIS_TEST_SCRATCH) / name;
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    std::filesystem::create_directories(directory);
    return directory.wstring();
}
