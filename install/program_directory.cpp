#include "install/program_directory.h"

#include <cwchar>

#include "shell/installer_state.h"
#include "support/format.h"

int program_path(wchar_t* path, const wchar_t* relative)
{
    return format_text_n(path, derived_path_capacity, L"%ls\\%ls", installer_state.install_dir, relative);
}

bool is_absolute_directory(const wchar_t* directory)
{
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    const auto letter = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
    if (letter(directory[0]) && directory[1] == L':' && separator(directory[2]))
        return true;
    return separator(directory[0]) && separator(directory[1]) && directory[2] && !separator(directory[2]);
}

bool program_paths_fit()
{
    // The longest name the installer places in the program directory.
    wchar_t path[derived_path_capacity];
    return program_path(path, L"Microsoft.VC80.CRT.manifest") == 1;
}
