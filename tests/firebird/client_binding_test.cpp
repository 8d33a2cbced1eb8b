/*
 * Checks how fb_load_client chooses a client library, binds its exports into the global
 * fb_client_api table and reports failure. The tests lay copies of the double in scratch instance
 * folders, call the loader with errors shown or hidden, and then compare the returned module, the
 * recorded message boxes and the table. The failure tests first put a known function into the
 * table, so that an untouched table can be told from a rewritten one. The table is shared by the
 * whole process, so tests that plant a pointer or leave a partial binding clear it before they go
 * on.
 */
#include "firebird/fb_client_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/doubles/message_box_recorder.h"
#include "common/expected/fb_client_names.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/whole_file.h"
#include "fb_double_session.h"

namespace {

constexpr UINT unowned_warning = 0x12030;

// An entry added to the struct but not to the name list, or the other way round, stops the build
// here. The check says nothing of order: table_entries pairs names and slots by index, so both
// must be kept in the same sequence.
constexpr size_t fb_client_name_count = sizeof fb_client_names / sizeof fb_client_names[0];
static_assert(sizeof(FbClientApi) == fb_client_name_count * sizeof(void*), "one pointer an entry, nothing else");

// The table's slots in binding order, each with the name it must be bound
// to: the table read as the row of pointers it is.
std::vector<std::pair<std::string, void*>> table_entries()
{
    void* slots[fb_client_name_count];
    // This is a snapshot; a later load does not change the entries already returned.
    std::memcpy(slots, &fb_client_api, sizeof slots);
    std::vector<std::pair<std::string, void*>> entries;
    for (size_t i = 0; i < fb_client_name_count; ++i)
        entries.emplace_back(fb_client_names[i], slots[i]);
    return entries;
}

// A marker whose address the tests compare with the fb_interpret slot; its signature must fit that
// slot.
IscLong WINAPI bound_before(char*, unsigned int, const IscStatus**) { return 0; }

// The ASSERT guards boxes[0], but it leaves only this helper: the calling test goes on after a
// failure.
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
    // These three positions pin the name list itself: first, index 25, and last, index 42.
    EXPECT_EQ(entries.front().first, "isc_attach_database");
    EXPECT_EQ(entries[25].first, "fb_interpret");
    EXPECT_EQ(entries.back().first, "isc_drop_database");
    for (const auto& [name, address] : entries)
        EXPECT_EQ(address, reinterpret_cast<void*>(GetProcAddress(session.module(), name.c_str()))) << name;

    // The path proves that the module came from the instance's bin folder and not from another
    // place with the same file name.
    wchar_t loaded[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(session.module(), loaded, MAX_PATH), 0u);
    EXPECT_EQ(std::filesystem::path(loaded),
              std::filesystem::path(double_instance(L"complete") + L"\\bin\\fbclient.dll"));
}

TEST(ClientBinding, NoLibraryInTheInstanceShowsTheLoadMessageAndLeavesTheTable)
{
    const std::wstring empty_instance = fresh_scratch_directory(L"fb_empty_instance");
    // An existing folder without a client, an empty string, a relative path, a rooted path without
    // a drive, and null must all end alike. As the loader also tries the system directory, this
    // relies on no fitting client lying there.
    const wchar_t* cases[] = {empty_instance.c_str(), L"", L"relative\\firebird", L"\\firebird", nullptr};
    for (const wchar_t* instance : cases) {
        SCOPED_TRACE(instance ? instance : L"(null)");
        fb_client_api.fb_interpret = &bound_before;
        // A new recorder for each case, so the count starts at zero; it is still 1 after the quiet
        // load because only the first load may add a box.
        MessageBoxRecorder boxes;
        EXPECT_EQ(fb_load_client(instance, fb_errors_shown), nullptr);
        expect_load_message(boxes);
        EXPECT_EQ(fb_client_api.fb_interpret, &bound_before) << "the table is not touched";
        EXPECT_EQ(fb_load_client(instance, fb_errors_hidden), nullptr);
        EXPECT_EQ(boxes.boxes.size(), 1u) << "a quiet load shows nothing";
        fb_client_api = {};
    }
}

// A copy beside the installer or in the current directory must never be
// the one that runs.
TEST(ClientBinding, ACopyBesideTheProgramOrInTheCurrentDirectoryIsNeverLoaded)
{
    // The complete variant would bind without error, so a failed load can only mean that the
    // planted copies were not picked.
    const std::wstring source = double_instance(L"complete") + L"\\bin\\fbclient.dll";
    wchar_t program[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    const std::wstring planted_dir = fresh_scratch_directory(L"fb_planted");
    const std::filesystem::path previous_directory = std::filesystem::current_path();
    ASSERT_TRUE(SetCurrentDirectoryW(planted_dir.c_str()));
    // The program's folder and the current directory are both places that Windows searches when a
    // DLL is loaded by bare name.
    const std::wstring planted[] = {std::filesystem::path(program).parent_path() / L"fbclient.dll",
                                    planted_dir + L"\\fbclient.dll"};
    for (const std::wstring& copy : planted)
        ASSERT_TRUE(CopyFileW(source.c_str(), copy.c_str(), FALSE));

    const std::wstring empty_instance = fresh_scratch_directory(L"fb_empty_instance");
    MessageBoxRecorder boxes;
    EXPECT_EQ(fb_load_client(empty_instance.c_str(), fb_errors_shown), nullptr);
    expect_load_message(boxes);
    EXPECT_EQ(GetModuleHandleW(L"fbclient.dll"), nullptr);

    // Windows does not delete a DLL that is mapped into a process, so success here also shows that
    // neither copy is loaded.
    for (const std::wstring& copy : planted)
        EXPECT_TRUE(DeleteFileW(copy.c_str()));
    // The current directory belongs to the whole process and would otherwise carry over into later
    // tests.
    SetCurrentDirectoryW(previous_directory.c_str());
}

// What a test lays at one candidate's place.
enum class Laid { nothing, fitting, foreign, not_a_program, lacking_fb_interpret };

// The file at `path` as `laid` says; the system directory's copy is removed
// again at scope end, so that no later test finds it.
class LaidClient {
public:
    LaidClient(const std::wstring& path, Laid laid) : path_(path)
    {
        DeleteFileW(path.c_str()); // whatever an interrupted run left there
        if (laid == Laid::nothing)
            return;
        // The bin and WOW64 folders do not exist yet in a fresh instance.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (laid == Laid::not_a_program) {
            // Two bytes give the file a program's signature and nothing after it, so the loader
            // must pass over it and try the next candidate.
            write_whole_file(path, "MZ");
            return;
        }
        const wchar_t* variant = laid == Laid::fitting   ? L"complete"
                                 : laid == Laid::foreign ? L"foreign"
                                                         : L"without_fb_interpret";
        // EXPECT is used because a fatal assertion returns from its function, which GoogleTest
        // does not support in a constructor.
        EXPECT_TRUE(CopyFileW((double_instance(variant) + L"\\bin\\fbclient.dll").c_str(), path.c_str(), FALSE));
    }
    // The result is ignored, as nothing may have been laid. A loaded copy must be freed first, or
    // the file stays behind.
    ~LaidClient() { DeleteFileW(path_.c_str()); }
    // A copy of the object would delete the same file a second time.
    LaidClient(const LaidClient&) = delete;
    LaidClient& operator=(const LaidClient&) = delete;

private:
    std::wstring path_;
};

// A path as the loader reports it, for comparison: Windows paths ignore case.
std::wstring folded(std::wstring path)
{
    CharUpperW(path.data());
    return path;
}

std::wstring system_client()
{
    wchar_t system[MAX_PATH];
    // The returned length leaves out the terminator, so the string holds the path alone. Laying a
    // file in this directory needs administrator rights.
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system, length) + L"\\fbclient.dll";
}

// "foreign" is the double built for the other machine: a 64-bit client to
// the 32-bit build, as the 64-bit server's bin\fbclient.dll is to the
// installer, and a 32-bit one to the 64-bit build.
TEST(ClientBinding, TheFirstCandidateBuiltForThisProcessIsLoaded)
{
    // The first four values index the paths array below, in the order in which the loader tries
    // the places; none_loaded must stay outside that range.
    enum Place { bin, root, wow64, system, none_loaded };
    struct Case {
        const char* name;
        Laid in_bin, in_root, in_wow64, in_system; // root: the instance folder, where 3.0 keeps its client
        Place loaded;
        const char* missing; // the missing-function box's caption, if any
    };
    // Each row pins one step of the order bin, root, WOW64, system. For example, with a foreign
    // bin file and a fitting WOW64 one, the loader skips the first and takes the second.
    const Case cases[] = {
        {"the instance's own client", Laid::fitting, Laid::nothing, Laid::nothing, Laid::nothing, bin, nullptr},
        {"bin comes before WOW64", Laid::fitting, Laid::nothing, Laid::fitting, Laid::fitting, bin, nullptr},
        {"a 64-bit server seen from the 32-bit installer", Laid::foreign, Laid::nothing, Laid::fitting, Laid::nothing,
         wow64, nullptr},
        {"an empty bin\\fbclient.dll", Laid::not_a_program, Laid::nothing, Laid::fitting, Laid::nothing, wow64,
         nullptr},
        {"the 3.0 layout's own client", Laid::nothing, Laid::fitting, Laid::fitting, Laid::fitting, root, nullptr},
        {"a 64-bit 3.0 server seen from the 32-bit installer", Laid::nothing, Laid::foreign, Laid::fitting,
         Laid::fitting, wow64, nullptr},
        {"only the system's copy fits", Laid::foreign, Laid::foreign, Laid::foreign, Laid::fitting, system, nullptr},
        {"no instance files, the system's copy", Laid::nothing, Laid::nothing, Laid::nothing, Laid::fitting, system,
         nullptr},
        {"none fits", Laid::foreign, Laid::foreign, Laid::foreign, Laid::foreign, none_loaded, nullptr},
        {"nothing anywhere", Laid::nothing, Laid::nothing, Laid::nothing, Laid::nothing, none_loaded, nullptr},
        {"the first that fits is taken even when it lacks a name", Laid::lacking_fb_interpret, Laid::nothing,
         Laid::fitting, Laid::nothing, none_loaded, "fb_interpret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring instance = fresh_scratch_directory(L"fb_candidates");
        const std::wstring paths[] = {instance + L"\\bin\\fbclient.dll", instance + L"\\fbclient.dll",
                                      instance + L"\\WOW64\\fbclient.dll", system_client()};
        const LaidClient laid[] = {{paths[bin], c.in_bin},
                                   {paths[root], c.in_root},
                                   {paths[wow64], c.in_wow64},
                                   {paths[system], c.in_system}};
        fb_client_api.fb_interpret = &bound_before;
        MessageBoxRecorder boxes;

        const HMODULE module = fb_load_client(instance.c_str(), fb_errors_shown);
        if (c.loaded == none_loaded) {
            EXPECT_EQ(module, nullptr);
            // With no fitting candidate the table stays as it was. A fitting one that lacks a name
            // ends the search with its own box, even though a complete client lies in WOW64.
            if (!c.missing) {
                expect_load_message(boxes);
                EXPECT_EQ(fb_client_api.fb_interpret, &bound_before) << "the table is not touched";
            } else {
                ASSERT_EQ(boxes.boxes.size(), 1u);
                EXPECT_EQ(boxes.boxes[0].caption, std::wstring(c.missing, c.missing + strlen(c.missing)));
            }
        } else {
            ASSERT_NE(module, nullptr);
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_NE(fb_client_api.fb_interpret, nullptr);
            EXPECT_NE(fb_client_api.fb_interpret, &bound_before);
            wchar_t loaded[MAX_PATH];
            ASSERT_GT(GetModuleFileNameW(module, loaded, MAX_PATH), 0u);
            EXPECT_EQ(folded(loaded), folded(paths[c.loaded]));
            // Must come before the end of the loop body, where the LaidClient objects delete their
            // files.
            FreeLibrary(module);
        }
        fb_client_api = {};
    }
}

TEST(ClientBinding, ALibraryLackingANameIsRejectedWithOneBoxForTheFirstMissingName)
{
    struct Case {
        const wchar_t* variant;
        const char* first_missing;
    };
    for (const Case& c :
         {Case{L"without_fb_interpret", "fb_interpret"}, Case{L"without_sqlcode_and_drop", "isc_sqlcode"}}) {
        SCOPED_TRACE(c.first_missing);
        const std::wstring library = double_instance(c.variant) + L"\\bin\\fbclient.dll";
        MessageBoxRecorder boxes;
        // The quiet load runs first, so the single box counted further down can only come from the
        // second load.
        EXPECT_EQ(fb_load_client(double_instance(c.variant).c_str(), fb_errors_hidden), nullptr);
        EXPECT_TRUE(boxes.boxes.empty()) << "a quiet load shows nothing";
        EXPECT_EQ(GetModuleHandleW(library.c_str()), nullptr) << "the library has been released";
        EXPECT_EQ(fb_load_client(double_instance(c.variant).c_str(), fb_errors_shown), nullptr);

        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(boxes.boxes[0].ansi);
        EXPECT_EQ(boxes.boxes[0].text, L"Nie można znaleźć funkcji Firebird client");
        EXPECT_EQ(boxes.boxes[0].caption, std::wstring(c.first_missing, c.first_missing + strlen(c.first_missing)));
        EXPECT_EQ(boxes.boxes[0].style, unowned_warning);
        EXPECT_EQ(boxes.boxes[0].owner, nullptr);
        EXPECT_EQ(GetModuleHandleW(library.c_str()), nullptr) << "the library has been released";

        bool missing_seen = false;
        // Binding stops at the first missing name: with fb_interpret at index 25, entries 0 to 24
        // are set and 25 to 42 are null. Names that the library does export after the gap stay
        // null too.
        for (const auto& [name, address] : table_entries()) {
            missing_seen = missing_seen || name == c.first_missing;
            EXPECT_EQ(address == nullptr, missing_seen) << name;
        }
        // The entries bound before the gap point into a library that has been released, so they
        // must not remain for the next case.
        fb_client_api = {};
    }
}

} // namespace
