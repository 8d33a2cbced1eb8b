#include "firebird/fb_client_api.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/message_box_recorder.h"
#include "common/scratch_directory.h"
#include "fb_double_session.h"

namespace {

constexpr UINT unowned_warning = 0x12030;

// The table's entries in binding order, by name.
std::vector<std::pair<std::string, void*>> table_entries()
{
    std::vector<std::pair<std::string, void*>> entries;
#define FB_TEST_ENTRY(name) entries.emplace_back(#name, reinterpret_cast<void*>(fb_client_api.name));
    FB_CLIENT_ENTRIES(FB_TEST_ENTRY)
#undef FB_TEST_ENTRY
    return entries;
}

IscLong WINAPI bound_before(char*, unsigned int, const IscStatus**)
{
    return 0;
}

void expect_load_message(const MessageBoxRecorder& boxes)
{
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"Nie można załadować biblioteki FBCLIENT.DLL");
    EXPECT_EQ(boxes.boxes[0].caption, L"UWAGA");
    EXPECT_EQ(boxes.boxes[0].style, unowned_warning);
    EXPECT_EQ(boxes.boxes[0].owner, nullptr);
    EXPECT_FALSE(boxes.boxes[0].ansi);
}

TEST(ClientBinding, ACompleteLibraryBindsAllFortyThreeEntriesByName)
{
    MessageBoxRecorder boxes;
    FbDoubleSession session;
    ASSERT_NE(session.module(), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());

    const auto entries = table_entries();
    ASSERT_EQ(entries.size(), 43u);
    EXPECT_EQ(entries.front().first, "isc_attach_database");
    EXPECT_EQ(entries[25].first, "fb_interpret");
    EXPECT_EQ(entries.back().first, "isc_drop_database");
    for (const auto& [name, address] : entries)
        EXPECT_EQ(address, reinterpret_cast<void*>(GetProcAddress(session.module(), name.c_str()))) << name;

    wchar_t loaded[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(session.module(), loaded, MAX_PATH), 0u);
    EXPECT_EQ(std::filesystem::path(loaded), std::filesystem::path(double_instance(L"complete") + L"\\bin\\fbclient.dll"));
}

TEST(ClientBinding, NoLibraryInTheInstanceShowsTheLoadMessageAndLeavesTheTable)
{
    const std::wstring empty_instance = fresh_scratch_directory(L"fb_empty_instance");
    const wchar_t* cases[] = {empty_instance.c_str(), L"", L"relative\\firebird", L"\\firebird", nullptr};
    for (const wchar_t* instance : cases) {
        SCOPED_TRACE(instance ? instance : L"(null)");
        fb_client_api.fb_interpret = &bound_before;
        MessageBoxRecorder boxes;
        EXPECT_EQ(fb_load_client(instance), nullptr);
        expect_load_message(boxes);
        EXPECT_EQ(fb_client_api.fb_interpret, &bound_before) << "the table is not touched";
        fb_client_api = {};
    }
}

// A copy beside the installer or in the current directory must never be
// the one that runs.
TEST(ClientBinding, ACopyBesideTheProgramOrInTheCurrentDirectoryIsNeverLoaded)
{
    const std::wstring source = double_instance(L"complete") + L"\\bin\\fbclient.dll";
    wchar_t program[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    const std::wstring planted_dir = fresh_scratch_directory(L"fb_planted");
    const std::filesystem::path previous_directory = std::filesystem::current_path();
    ASSERT_TRUE(SetCurrentDirectoryW(planted_dir.c_str()));
    const std::wstring planted[] = {std::filesystem::path(program).parent_path() / L"fbclient.dll",
                                    planted_dir + L"\\fbclient.dll"};
    for (const std::wstring& copy : planted)
        ASSERT_TRUE(CopyFileW(source.c_str(), copy.c_str(), FALSE));

    const std::wstring empty_instance = fresh_scratch_directory(L"fb_empty_instance");
    MessageBoxRecorder boxes;
    EXPECT_EQ(fb_load_client(empty_instance.c_str()), nullptr);
    expect_load_message(boxes);
    EXPECT_EQ(GetModuleHandleW(L"fbclient.dll"), nullptr);

    for (const std::wstring& copy : planted)
        EXPECT_TRUE(DeleteFileW(copy.c_str()));
    SetCurrentDirectoryW(previous_directory.c_str());
}

TEST(ClientBinding, ALibraryLackingANameIsRejectedWithOneBoxForTheFirstMissingName)
{
    struct Case {
        const wchar_t* variant;
        const char* first_missing;
    };
    for (const Case& c : {Case{L"without_fb_interpret", "fb_interpret"},
                          Case{L"without_sqlcode_and_drop", "isc_sqlcode"}}) {
        SCOPED_TRACE(c.first_missing);
        const std::wstring library = double_instance(c.variant) + L"\\bin\\fbclient.dll";
        MessageBoxRecorder boxes;
        EXPECT_EQ(fb_load_client(double_instance(c.variant).c_str()), nullptr);

        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(boxes.boxes[0].ansi);
        EXPECT_EQ(boxes.boxes[0].text, L"Nie można znaleźć funkcji Firebird client");
        EXPECT_EQ(boxes.boxes[0].caption, std::wstring(c.first_missing, c.first_missing + strlen(c.first_missing)));
        EXPECT_EQ(boxes.boxes[0].style, unowned_warning);
        EXPECT_EQ(boxes.boxes[0].owner, nullptr);
        EXPECT_EQ(GetModuleHandleW(library.c_str()), nullptr) << "the library has been released";

        bool missing_seen = false;
        for (const auto& [name, address] : table_entries()) {
            missing_seen = missing_seen || name == c.first_missing;
            EXPECT_EQ(address == nullptr, missing_seen) << name;
        }
        fb_client_api = {};
    }
}

} // namespace
