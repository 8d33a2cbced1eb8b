// Finding the Firebird server's instance in the registry, the installed-server
// test, the guard start and the platform question, against the real registry,
// files and processes.
#include "install/firebird_instance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/doubles/message_box_recorder.h"
#include "common/driver/process_driver.h"
#include "common/expected/expected_texts.h"
#include "common/harness/case_names.h"
#include "common/machine/firebird_registry.h"
#include "common/machine/registry_view.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"

namespace {

namespace fs = std::filesystem;

const std::wstring cannot_open = L"Nie można otworzyć klucza w rejestrze ...";
const std::wstring cannot_read = L"Nie można odczytać klucza w rejestrze ...";

// Makes a file that only has to exist: the parent folders come first, since a row may name one
// below bin, and the two bytes are no runnable program.
void touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    write_whole_file(path, "MZ");
}

// The keys are in the real registry and outlast a test, so they are deleted on both sides: before,
// against what a broken-off run left behind, and after, for whatever runs next.
class FirebirdInstance : public testing::Test {
protected:
    void SetUp() override
    {
        delete_firebird_keys();
        scratch = fresh_scratch_directory(L"firebird-instance");
    }
    void TearDown() override
    {
        delete_firebird_keys();
        // With an error_code remove_all does not throw, so a file still in use leaves the folder
        // behind instead of failing the test.
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    // The one box every failure of the reader shows: unowned, main caption,
    // foreground task-modal warning.
    void expect_one_unowned_box(const std::wstring& text)
    {
        // Ends this helper before boxes[0] is read from an empty list; the calling test itself
        // goes on.
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].text, text);
        EXPECT_EQ(recorder.boxes[0].caption, expected_texts::installer_caption);
        EXPECT_EQ(recorder.boxes[0].owner, nullptr);
        // 0x10000 for the foreground, 0x2000 for task-modal and 0x30 for the warning icon; a lone
        // OK button adds 0.
        EXPECT_EQ(recorder.boxes[0].style, UINT(0x12030));
    }

    MessageBoxRecorder recorder;
    std::wstring scratch;
};

TEST_F(FirebirdInstance, TheValueComesBackWithoutOneTrailingSeparator)
{
    // One separator goes, not all of them: two at the end leave one, and a lone backslash leaves
    // an empty text. An empty result is still a success, with 1 returned.
    const struct {
        std::wstring value;
        std::wstring read;
    } cases[] = {
        {L"C:\\Program Files\\Firebird\\Firebird_2_5\\", L"C:\\Program Files\\Firebird\\Firebird_2_5"},
        {L"C:\\Firebird/", L"C:\\Firebird"},
        {L"C:\\Firebird", L"C:\\Firebird"},
        {L"C:\\Firebird\\\\", L"C:\\Firebird\\"},
        {L"\\", L""},
        {L"", L""},
        {std::wstring(510, L'x') + L"\\", std::wstring(510, L'x')}, // 511 characters: the buffer's most
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value.size() << " characters");
        ASSERT_TRUE(set_default_instance(c.value, KEY_WOW64_64KEY));
        wchar_t instance[instance_dir_capacity];
        // Leaves no terminator anywhere in the buffer, so the text compared below can end only
        // where the reader ended it, and an untouched buffer cannot pass for the empty result.
        wmemset(instance, L'?', instance_dir_capacity);
        EXPECT_EQ(read_firebird_instance(instance_messages_shown, InstanceView::sixty_four_bit_first, instance), 1);
        EXPECT_EQ(std::wstring(instance), c.read);
    }
    EXPECT_TRUE(recorder.boxes.empty());
}

// A setup records its server in the registry view of the server's bitness;
// the view asked for is read first, the other one when it has no value.
struct ViewRow {
    const char* name;
    const wchar_t* in_32bit_view; // null: no value there
    const wchar_t* in_64bit_view;
    // Tells a missing value from a missing key: the key alone in the view read first must still
    // send the reader on to the other view.
    bool key_without_value_in_32bit_view;
    InstanceView first;
    // Expected text, without the trailing backslash the rows store.
    const wchar_t* read;
};

class InstanceViews : public FirebirdInstance, public testing::WithParamInterface<ViewRow> {};

TEST_P(InstanceViews, TheViewAskedForIsReadFirst)
{
    const ViewRow& row = GetParam();
    if (row.key_without_value_in_32bit_view) {
        ASSERT_TRUE(create_instances_key(KEY_WOW64_32KEY));
    }
    if (row.in_32bit_view) {
        ASSERT_TRUE(set_default_instance(row.in_32bit_view, KEY_WOW64_32KEY));
    }
    if (row.in_64bit_view) {
        ASSERT_TRUE(set_default_instance(row.in_64bit_view, KEY_WOW64_64KEY));
    }
    // If both views led to the same key, a row could pass without the order being tested. In the
    // row with only a 64-bit value, for example, the 32-bit view must still answer "(no key)"
    // here.
    ASSERT_EQ(default_instance_in(KEY_WOW64_32KEY) == L"(no key)",
              !row.in_32bit_view && !row.key_without_value_in_32bit_view)
        << "the views are kept apart";
    wchar_t instance[instance_dir_capacity] = {};
    EXPECT_EQ(read_firebird_instance(instance_messages_shown, row.first, instance), 1);
    EXPECT_STREQ(instance, row.read);
    EXPECT_TRUE(recorder.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, InstanceViews,
                         testing::Values(ViewRow{"only 32-bit, 64-bit first", L"D:\\FB32\\", nullptr, false,
                                                 InstanceView::sixty_four_bit_first, L"D:\\FB32"},
                                         ViewRow{"only 64-bit, 32-bit first", nullptr, L"D:\\FB64\\", false,
                                                 InstanceView::thirty_two_bit_first, L"D:\\FB64"},
                                         ViewRow{"both, 64-bit first", L"D:\\FB32\\", L"D:\\FB64\\", false,
                                                 InstanceView::sixty_four_bit_first, L"D:\\FB64"},
                                         ViewRow{"both, 32-bit first", L"D:\\FB32\\", L"D:\\FB64\\", false,
                                                 InstanceView::thirty_two_bit_first, L"D:\\FB32"},
                                         ViewRow{"a 32-bit key without the value", nullptr, L"D:\\FB64\\", true,
                                                 InstanceView::thirty_two_bit_first, L"D:\\FB64"}),
                         [](const testing::TestParamInfo<ViewRow>& info) { return case_name(info.param.name); });

// Both failures return 0 whether or not messages are shown; the argument decides only about the
// box. No key at all gives cannot_open, a key whose value is absent or too long gives cannot_read.
TEST_F(FirebirdInstance, AMissingKeyOrValueIsReportedOnlyWhenAsked)
{
    const struct {
        bool key;
        std::wstring value; // empty: none
        bool terminated;
        std::wstring message;
    } cases[] = {
        {false, L"", true, cannot_open},
        {true, L"", true, cannot_read},
        {true, std::wstring(512, L'x'), true, cannot_read},  // more than the 1024 bytes offered
        {true, std::wstring(512, L'x'), false, cannot_read}, // all 1024 bytes, with no room for the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message + L" " + std::to_wstring(c.value.size()));
        // Without this a case would find the key or value of the case before it.
        delete_firebird_keys();
        if (c.key) {
            ASSERT_TRUE(create_instances_key(KEY_WOW64_64KEY));
        }
        // An empty value is not written at all, so the second case is a key without the value, not
        // one with an empty text.
        if (!c.value.empty()) {
            // 512 characters are 1024 bytes; with the terminator stored as well they are 1026,
            // without it they fill the 1024 exactly.
            ASSERT_TRUE(set_default_instance(c.value, KEY_WOW64_64KEY, c.terminated));
        }
        wchar_t instance[instance_dir_capacity];
        recorder.boxes.clear();
        // The hidden call comes first, so that the box found after the second call can only be
        // that call's. The two calls also start from different views, and the failure must be the
        // same from either.
        EXPECT_EQ(read_firebird_instance(instance_messages_hidden, InstanceView::thirty_two_bit_first, instance), 0);
        EXPECT_TRUE(recorder.boxes.empty());
        EXPECT_EQ(read_firebird_instance(instance_messages_shown, InstanceView::sixty_four_bit_first, instance), 0);
        expect_one_unowned_box(c.message);
    }
}

TEST_F(FirebirdInstance, AValueThatIsNotTextIsUnreadableAndExpandableTextIsExpanded)
{
    // Expansion uses this process's environment, so the variable has to be there before the first
    // read.
    SetEnvironmentVariableW(L"VELKARIS_FIREBIRD", L"D:\\Firebird");
    // D:\Firebird\ is the text a wrong type would be taken for.
    for (const OddValue& odd : odd_values(L"D:\\Firebird\\", L"%VELKARIS_FIREBIRD%\\Firebird_2_5\\")) {
        SCOPED_TRACE(odd.type_name);
        // Only REG_EXPAND_SZ is expected to be read; each other type in the list must fail with 0,
        // even where its bytes would spell a path.
        const bool expanded = odd.type == REG_EXPAND_SZ;
        ASSERT_TRUE(set_default_instance_raw(odd.type, odd.bytes.data(), DWORD(odd.bytes.size()), KEY_WOW64_64KEY));
        recorder.boxes.clear();
        wchar_t instance[instance_dir_capacity] = L"?";
        EXPECT_EQ(read_firebird_instance(instance_messages_hidden, InstanceView::sixty_four_bit_first, instance),
                  expanded ? 1 : 0);
        EXPECT_TRUE(recorder.boxes.empty());
        // Starts from the 32-bit view, which holds nothing here, so the answer about the 64-bit
        // value has to survive the change of view.
        EXPECT_EQ(read_firebird_instance(instance_messages_shown, InstanceView::thirty_two_bit_first, instance),
                  expanded ? 1 : 0);
        if (!expanded) {
            expect_one_unowned_box(cannot_read);
        } else {
            EXPECT_EQ(std::wstring(instance), L"D:\\Firebird\\Firebird_2_5");
            EXPECT_TRUE(recorder.boxes.empty());
        }
    }
    // A null value deletes the variable, so later tests in this process do not see it.
    SetEnvironmentVariableW(L"VELKARIS_FIREBIRD", nullptr);
}

// Every server layout counts, in either view; a record whose folder holds
// no server program (a server removed by hand) is no server, and the other
// view is read then.
struct InstalledRow {
    const char* name;
    // Paths relative to the instance folder; they are made as files that merely exist.
    std::vector<std::wstring> files;
    REGSAM view;            // 0: no record of the instance
    REGSAM stale_view;      // 0: none; else a record there names a folder that is gone
    // Relative to the instance folder as well; the test expects the full path in server.program.
    const wchar_t* program; // null: no server
};

class InstalledServers : public FirebirdInstance, public testing::WithParamInterface<InstalledRow> {};

TEST_P(InstalledServers, AreThoseWhoseFolderHoldsAServerProgram)
{
    const InstalledRow& row = GetParam();
    const fs::path instance = fs::path(scratch) / L"Firebird";
    // Made even for a row without files, so that a recorded folder is always there and only its
    // contents decide.
    fs::create_directories(instance);
    for (const auto& file : row.files)
        touch(instance / file);
    if (row.view) {
        // Recorded with a trailing backslash, while server.instance is expected without it.
        ASSERT_TRUE(set_default_instance(instance.wstring() + L"\\", row.view));
    }
    if (row.stale_view) {
        // Firebird_2_1 is never created, which is what makes this record stale.
        ASSERT_TRUE(set_default_instance(scratch + L"\\Firebird_2_1\\", row.stale_view));
    }
    InstalledServer server{};
    EXPECT_EQ(firebird_server_installed(server), row.program != nullptr);
    if (row.program) {
        EXPECT_EQ(std::wstring(server.instance), instance.wstring());
        EXPECT_EQ(std::wstring(server.program), (instance / row.program).wstring());
    }
    EXPECT_TRUE(recorder.boxes.empty());
}

// The place counts as well as the name: fbserver.exe straight in the instance folder and
// firebird.exe in bin are no servers. Where both 2.5 programs stand, fbserver.exe is the one
// reported. The stale record is tried in each view, so neither reading order alone can pass both
// rows.
INSTANTIATE_TEST_SUITE_P(
    Rows, InstalledServers,
    testing::Values(
        InstalledRow{"2.5 SuperServer", {L"bin\\fbserver.exe"}, KEY_WOW64_64KEY, 0, L"bin\\fbserver.exe"},
        InstalledRow{
            "2.5 Classic, 32-bit view", {L"bin\\fb_inet_server.exe"}, KEY_WOW64_32KEY, 0, L"bin\\fb_inet_server.exe"},
        InstalledRow{
            "2.5 both", {L"bin\\fb_inet_server.exe", L"bin\\fbserver.exe"}, KEY_WOW64_64KEY, 0, L"bin\\fbserver.exe"},
        InstalledRow{"3.0", {L"firebird.exe", L"fbguard.exe", L"fbclient.dll"}, KEY_WOW64_64KEY, 0, L"firebird.exe"},
        InstalledRow{"3.0, 32-bit view", {L"firebird.exe"}, KEY_WOW64_32KEY, 0, L"firebird.exe"},
        InstalledRow{"no server program",
                     {L"bin\\fbguard.exe", L"bin\\fbclient.dll", L"fbserver.exe", L"bin\\firebird.exe"},
                     KEY_WOW64_64KEY,
                     0,
                     nullptr},
        InstalledRow{"no record", {L"bin\\fbserver.exe"}, 0, 0, nullptr},
        InstalledRow{"only a stale record", {}, 0, KEY_WOW64_32KEY, nullptr},
        InstalledRow{"a stale 32-bit record beside a 64-bit server",
                     {L"bin\\fbserver.exe"},
                     KEY_WOW64_64KEY,
                     KEY_WOW64_32KEY,
                     L"bin\\fbserver.exe"},
        InstalledRow{"a stale 64-bit record beside a 32-bit server",
                     {L"firebird.exe"},
                     KEY_WOW64_32KEY,
                     KEY_WOW64_64KEY,
                     L"firebird.exe"}),
    [](const testing::TestParamInfo<InstalledRow>& info) { return case_name(info.param.name); });

// Up to 2.5 the guard stands in bin, from 3.0 on in the instance folder.
class GuardStart : public FirebirdInstance, public testing::WithParamInterface<const wchar_t*> {};

// The space in the folder name makes the quotes in the command line matter. The steps build on
// each other: no guard yet, a guard started by its full path, then the same guard named by a
// relative path.
TEST_P(GuardStart, TheGuardIsStartedByItsFullPathWhenItIsThere)
{
    const fs::path instance = fs::path(scratch) / L"Firebird 2_5";
    // Made for both layouts, since copy_file does not create the folder it copies into.
    fs::create_directories(instance / L"bin");

    EXPECT_EQ(start_firebird_guard(instance.c_str()), 0) << "no guard: nothing started";
    EXPECT_TRUE(recorder.boxes.empty());

    const fs::path guard = instance / GetParam();
    fs::copy_file(FIREBIRD_PROGRAM_STANDIN, guard);
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    // Moves this process away from the guard's folder, so that a guard which merely inherited the
    // current directory would note the wrong one.
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.c_str()));
    const int guard_started = start_firebird_guard(instance.c_str());
    // Put back before the result is asserted: a failed assertion leaves the test at once, and the
    // process would stay in the scratch folder that TearDown wants to delete.
    SetCurrentDirectoryW(previous);
    ASSERT_EQ(guard_started, 1);
    // The stand-in notes its command line beside itself and ends. A 32-bit
    // program under emulation takes about a minute to start.
    const fs::path log = guard.parent_path() / L"started.log";
    const std::string expected = "\"" + guard.string() + "\"\r\n";
    wait_until([&] { return read_whole_file(log) == expected; }, 5 * 60 * 1000);
    // The wait's own outcome is not looked at; reading the log again shows what it held if the
    // five minutes ran out. A second start noted in the log would break the equality too.
    EXPECT_EQ(read_whole_file(log), expected) << "started once, with its quoted path alone";
    EXPECT_EQ(read_whole_file(guard.parent_path() / L"directory.log"), guard.parent_path().string() + "\r\n")
        << "in its own folder, not in the installer's";
    EXPECT_TRUE(recorder.boxes.empty());

    // A relative instance is not resolved against the current directory,
    // even where a guard stands under that name.
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.c_str()));
    // From the scratch folder this name does lead to the guard copied above, so 0 shows that the
    // relative path was refused, not that nothing was found.
    const int started = start_firebird_guard(L"Firebird 2_5");
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(recorder.boxes.empty());

    // The stand-in ends after its notes; its program can be deleted only
    // then, and the next case must not find it in its fresh scratch folder.
    wait_until([&] { return DeleteFileW(guard.c_str()) != 0; }, 5 * 60 * 1000);
    // Windows does not delete the program file of a running process, so its absence is the proof
    // that the process is over.
    EXPECT_FALSE(fs::exists(guard)) << "the started guard ended";
}

INSTANTIATE_TEST_SUITE_P(Layouts, GuardStart, testing::Values(L"bin\\fbguard.exe", L"fbguard.exe"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             // Test names may not contain backslashes or dots, so the name comes
                             // from the position: 0 is the path in bin.
                             return std::string(info.index == 0 ? "InBin" : "InTheInstanceFolder");
                         });

} // namespace
