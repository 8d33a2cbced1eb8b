// Finding the Firebird server's instance in the registry, the installed-server
// test, the guard start and the platform question, against the real registry,
// files and processes.
#include "install/firebird_instance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/expected_texts.h"
#include "common/firebird_registry.h"
#include "common/message_box_recorder.h"
#include "common/process_driver.h"
#include "common/registry_view.h"
#include "common/scratch_directory.h"
#include "common/text_files.h"
#include "common/whole_file.h"

namespace {

namespace fs = std::filesystem;

const std::wstring cannot_open = L"Nie można otworzyć klucza w rejestrze ...";
const std::wstring cannot_read = L"Nie można odczytać klucza w rejestrze ...";

void touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    write_whole_file(path, "MZ");
}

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
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    // The one box every failure of the reader shows: unowned, main caption,
    // foreground task-modal warning.
    void expect_one_unowned_box(const std::wstring& text)
    {
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].text, text);
        EXPECT_EQ(recorder.boxes[0].caption, expected_texts::installer_caption);
        EXPECT_EQ(recorder.boxes[0].owner, nullptr);
        EXPECT_EQ(recorder.boxes[0].style, UINT(0x12030));
    }

    MessageBoxRecorder recorder;
    std::wstring scratch;
};

TEST_F(FirebirdInstance, TheValueComesBackWithoutOneTrailingSeparator)
{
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
        wmemset(instance, L'?', instance_dir_capacity);
        EXPECT_EQ(read_firebird_instance(1, instance), 1);
        EXPECT_EQ(std::wstring(instance), c.read);
    }
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(FirebirdInstance, OnlyTheViewsOfThisBuildAreRead)
{
    wchar_t instance[instance_dir_capacity];
    // The 64-bit view, where a 64-bit server records itself, is always read.
    ASSERT_TRUE(set_default_instance(L"D:\\Firebird64\\", KEY_WOW64_64KEY));
    EXPECT_EQ(read_firebird_instance(1, instance), 1);
    EXPECT_STREQ(instance, L"D:\\Firebird64");

    // The 32-bit view is this process's own view only in the 32-bit product;
    // the 64-bit build does not see a server recorded only there.
    delete_firebird_keys();
    ASSERT_TRUE(set_default_instance(L"D:\\Firebird32\\", KEY_WOW64_32KEY));
    ASSERT_EQ(default_instance_in(KEY_WOW64_32KEY), L"D:\\Firebird32\\");
    ASSERT_EQ(default_instance_in(KEY_WOW64_64KEY), L"(no key)") << "the views are kept apart";
    const int found = read_firebird_instance(1, instance);
    if (sizeof(void*) == 8) {
        EXPECT_EQ(found, 0);
        expect_one_unowned_box(cannot_open);
    } else {
        EXPECT_EQ(found, 1);
        EXPECT_STREQ(instance, L"D:\\Firebird32");
    }
}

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
        delete_firebird_keys();
        if (c.key) {
            ASSERT_TRUE(create_instances_key(KEY_WOW64_64KEY));
        }
        if (!c.value.empty()) {
            ASSERT_TRUE(set_default_instance(c.value, KEY_WOW64_64KEY, c.terminated));
        }
        wchar_t instance[instance_dir_capacity];
        recorder.boxes.clear();
        EXPECT_EQ(read_firebird_instance(0, instance), 0);
        EXPECT_TRUE(recorder.boxes.empty());
        EXPECT_EQ(read_firebird_instance(1, instance), 0);
        expect_one_unowned_box(c.message);
    }
}

TEST_F(FirebirdInstance, AValueThatIsNotTextIsUnreadableAndExpandableTextIsExpanded)
{
    SetEnvironmentVariableW(L"VELKARIS_FIREBIRD", L"D:\\Firebird");
    // D:\Firebird\ is the text a wrong type would be taken for.
    for (const OddValue& odd : odd_values(L"D:\\Firebird\\", L"%VELKARIS_FIREBIRD%\\Firebird_2_5\\")) {
        SCOPED_TRACE(odd.type_name);
        const bool expanded = odd.type == REG_EXPAND_SZ;
        ASSERT_TRUE(set_default_instance_raw(odd.type, odd.bytes.data(), DWORD(odd.bytes.size()), KEY_WOW64_64KEY));
        recorder.boxes.clear();
        wchar_t instance[instance_dir_capacity] = L"?";
        EXPECT_EQ(read_firebird_instance(0, instance), expanded ? 1 : 0);
        EXPECT_TRUE(recorder.boxes.empty());
        EXPECT_EQ(read_firebird_instance(1, instance), expanded ? 1 : 0);
        if (!expanded) {
            expect_one_unowned_box(cannot_read);
        } else {
            EXPECT_EQ(std::wstring(instance), L"D:\\Firebird\\Firebird_2_5");
            EXPECT_TRUE(recorder.boxes.empty());
        }
    }
    SetEnvironmentVariableW(L"VELKARIS_FIREBIRD", nullptr);
}

TEST_F(FirebirdInstance, EitherServerProgramMarksAnInstalledServer)
{
    const fs::path instance = fs::path(scratch) / L"Firebird 2_5";
    const struct {
        std::vector<std::wstring> files;
        bool recorded;
        int installed;
    } cases[] = {
        {{L"bin\\fb_inet_server.exe"}, true, 1},
        {{L"bin\\fbserver.exe"}, true, 1},
        {{L"bin\\fbserver.exe", L"bin\\fb_inet_server.exe"}, true, 1},
        {{L"bin\\fbguard.exe", L"bin\\fbclient.dll", L"fbserver.exe"}, true, 0},
        {{L"bin\\fbserver.exe"}, false, 0}, // no key: no server, and no message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.front());
        delete_firebird_keys();
        fs::remove_all(instance);
        fs::create_directories(instance / L"bin");
        for (const auto& file : c.files)
            touch(instance / file);
        if (c.recorded) {
            ASSERT_TRUE(set_default_instance(instance.wstring() + L"\\", KEY_WOW64_64KEY));
        }
        EXPECT_EQ(firebird_server_installed(), c.installed);
    }
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(FirebirdInstance, TheGuardIsStartedByItsFullPathWhenItIsThere)
{
    const fs::path instance = fs::path(scratch) / L"Firebird 2_5";
    fs::create_directories(instance / L"bin");
    ASSERT_TRUE(set_default_instance(instance.wstring() + L"\\", KEY_WOW64_64KEY));

    EXPECT_EQ(start_firebird_guard(), 0) << "no guard: nothing started";
    EXPECT_TRUE(recorder.boxes.empty());

    const fs::path guard = instance / L"bin\\fbguard.exe";
    fs::copy_file(FIREBIRD_PROGRAM_STANDIN, guard);
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.c_str()));
    const int guard_started = start_firebird_guard();
    SetCurrentDirectoryW(previous);
    ASSERT_EQ(guard_started, 1);
    // The stand-in notes its command line beside itself and ends. A 32-bit
    // program under emulation takes about a minute to start.
    const fs::path log = instance / L"bin\\started.log";
    const std::string expected = "\"" + guard.string() + "\"\r\n";
    wait_until([&] { return read_whole_file(log) == expected; }, 5 * 60 * 1000);
    EXPECT_EQ(read_whole_file(log), expected) << "started once, with its quoted path alone";
    EXPECT_EQ(read_whole_file(instance / L"bin\\directory.log"), (instance / L"bin").string() + "\r\n")
        << "in its own folder, not in the installer's";
    EXPECT_TRUE(recorder.boxes.empty());

    // A relative instance is not resolved against the current directory,
    // even where a guard stands under that name.
    ASSERT_TRUE(set_default_instance(L"Firebird 2_5", KEY_WOW64_64KEY));
    ASSERT_TRUE(SetCurrentDirectoryW(scratch.c_str()));
    const int started = start_firebird_guard();
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(recorder.boxes.empty());

    delete_firebird_keys();
    EXPECT_EQ(start_firebird_guard(), 0);
    expect_one_unowned_box(cannot_open);
}

} // namespace
