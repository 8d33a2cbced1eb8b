#include "payload/temporary_name.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

namespace {

std::wstring temporary_of(const std::wstring& target)
{
    wchar_t path[1024];
    return temporary_path_for(path, std::size(path), target.c_str()) ? std::wstring(path) : L"(none)";
}

// The check that the build makes of the installer's own folders, on names
// that must fail it or pass.
constexpr std::wstring_view same_stem[] = {L"kadry.dll", L"kadry.dlx"};
static_assert(!temporary_names_apart(same_stem), "two targets whose names differ in their last character");
constexpr std::wstring_view same_stem_other_case[] = {L"Kadry.dll", L"kADRY.DLX"};
static_assert(!temporary_names_apart(same_stem_other_case), "Windows names are compared without case");
constexpr std::wstring_view target_named_as_temporary[] = {L"firma.fdb", L"~FIRMA.fd"};
static_assert(!temporary_names_apart(target_named_as_temporary), "a target named as another's temporary file");
constexpr std::wstring_view company_database[] = {L"firma.fdb"};
constexpr const wchar_t* application_lock[] = {L"~firma.fd"};
static_assert(!temporary_names_apart(company_database, application_lock),
              "another file of the folder named as a target's temporary file");
constexpr std::wstring_view settings_and_copy[] = {L"velkaris.cfg", L"velkaris.cfg.bak", L"VELKARIS.CFG"};
constexpr const wchar_t* stem_without_mark[] = {L"velkaris.cf", L"~velkaris.cfg"};
static_assert(temporary_names_apart(settings_and_copy, stem_without_mark),
              "one file named twice, and names that only resemble a temporary one");

// Such a name is the installer's own: no file whose name could be one is
// ever written through a temporary file.
TEST(TemporaryName, ANameBeginningWithTheMarkIsNotStaged)
{
    EXPECT_EQ(temporary_of(L"C:\\KADRY\\firma.fdb"), L"C:\\KADRY\\~firma.fd");
    EXPECT_EQ(temporary_of(L"C:\\KADRY\\intl\\fbintl.dll"), L"C:\\KADRY\\intl\\~fbintl.dl");
    EXPECT_EQ(temporary_of(L"C:\\KADRY\\~firma.fd"), L"(none)");
    EXPECT_EQ(temporary_of(L"C:\\KADRY\\"), L"(none)");
}

} // namespace
