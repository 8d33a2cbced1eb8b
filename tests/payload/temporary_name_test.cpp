#include "payload/temporary_name.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "common/text_files.h"
#include "payload/catalogue.h"

namespace {

// The longest path the installer can open: it is not long-path aware, so
// Windows takes at most MAX_PATH (260) characters with the terminating zero.
constexpr size_t longest_openable = 259;

std::wstring temporary_of(const std::wstring& target)
{
    wchar_t path[1024];
    return temporary_path_for(path, std::size(path), target.c_str()) ? std::wstring(path) : L"(none)";
}

std::wstring folder_of(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }
std::wstring name_of(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// Every file the installer writes, in a program folder (or the server's
// folder, or a private one) of every length at which Windows can open it:
// its temporary file can be opened too, and lies beside it.
TEST(TemporaryName, EveryTargetThatCanBeOpenedHasATemporaryFileThatCanBe)
{
    std::vector<std::wstring> targets{L"velkaris.cfg"};
    for (const PayloadItem& item : payload_catalogue) {
        const std::wstring subdirectory = item.subdirectory_w;
        targets.push_back(subdirectory.empty() ? item.file_name_w : subdirectory + L"\\" + item.file_name_w);
    }
    ASSERT_EQ(targets.size(), 25u);
    size_t checked = 0;
    for (const std::wstring& relative : targets) {
        for (std::wstring folder = L"C:\\K"; folder.size() + 1 + relative.size() <= longest_openable;
             folder += L'K') {
            const std::wstring target = folder + L"\\" + relative;
            const std::wstring temporary = temporary_of(target);
            ++checked;
            if (temporary.size() <= longest_openable && folder_of(temporary) == folder_of(target) &&
                name_of(temporary) != name_of(target))
                continue;
            ADD_FAILURE() << "the temporary file of a " << target.size() << "-character path to "
                          << utf8(relative) << " is " << utf8(temporary);
            break;
        }
    }
    EXPECT_GT(checked, 25u * 200);
}

// Such a name is the installer's own: no file whose name could be one is
// ever written through a temporary file.
TEST(TemporaryName, ANameBeginningWithTheMarkIsNotStaged)
{
    EXPECT_EQ(temporary_of(L"C:\\KADRY\\firma.fdb"), L"C:\\KADRY\\~firma.fd");
    EXPECT_EQ(temporary_of(L"C:\\KADRY\\~firma.fd"), L"(none)");
    EXPECT_EQ(temporary_of(L"C:\\KADRY\\"), L"(none)");
}

} // namespace
