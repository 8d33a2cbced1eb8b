// A server-kind installation of the real program under Wine whose server
// answers the user lookup with replies that cannot be read whole: the step
// must stop with its message and never try to add the user, which may exist.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/driver/played.h"
#include "common/expected/installation_scenarios.h"
#include "common/expected/server_setup_scenarios.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/server_installation.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"

namespace {

namespace fs = std::filesystem;

// The recorded reply for ADMINISTRATOR with its last-name item taken out
// and the declared length counted again: a user without all its names.
const std::string administrator_without_last_name =
    "44 20 00 07 0D 00 41 44 4D 49 4E 49 53 54 52 41 54 4F 52 0A 00 00 0B 00 00 05 00 00 00 00 06 00 00 00 00 01";
// The whole recorded reply for ADMINISTRATOR, but declaring 65535 bytes of
// items, more than the 32768-byte buffer holds.
const std::string administrator_beyond_the_buffer =
    "44 FF FF 07 0D 00 41 44 4D 49 4E 49 53 54 52 41 54 4F 52 0A 00 00 0B 00 00 0C 00 00 05 00 00 00 00 06 00 00 00 "
    "00 01";
// The display-user request for ADMINISTRATOR, as the double records it.
const std::string display_user_request = "request=07 07 0D 00 41 44 4D 49 4E 49 53 54 52 41 54 4F 52 ";

class MalformedReplyProcess : public testing::Test {
protected:
    void SetUp() override
    {
        clean_server_installation();
        scratch = fresh_scratch_directory(L"malformed-reply");
        plan_file = scratch + L"\\setup-plan.txt";
        script_file = scratch + L"\\double-script.txt";
        double_record = scratch + L"\\double-record.txt";
        SetEnvironmentVariableW(L"VELKARIS_FIREBIRD_SETUP_PLAN", plan_file.c_str());
        SetEnvironmentVariableW(L"FB_DOUBLE_SCRIPT", script_file.c_str());
        SetEnvironmentVariableW(L"FB_DOUBLE_RECORD", double_record.c_str());
        SetupPlan plan;
        plan.instance = scratch + L"\\Firebird 2_5";
        plan.client = FB_DOUBLE_LIBRARY;
        write_setup_plan(plan_file, plan);
    }
    void TearDown() override
    {
        for (const wchar_t* name : {L"VELKARIS_FIREBIRD_SETUP_PLAN", L"FB_DOUBLE_SCRIPT", L"FB_DOUBLE_RECORD"})
            SetEnvironmentVariableW(name, nullptr);
        clean_server_installation();
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    std::wstring scratch, plan_file, script_file, double_record;
};

// The quiet first lookup fails as an unanswered one would, so the server is
// started and looked up once more; that one fails too, and the step stops.
TEST_F(MalformedReplyProcess, TheStepStopsAndNeverAddsTheUser)
{
    write_whole_file(script_file, "isc_service_query reply " + administrator_without_last_name +
                                      "\nisc_service_query reply " + administrator_beyond_the_buffer + "\n");
    expect_played(install_application(as_typed(scratch + L"\\PROGRAM")) +
                  Scenario{ask_firebird(IDYES), ask_sixty_four_bit(IDYES), acknowledge(user_not_read)} +
                  close_installer());

    const std::vector<std::string> lines = lines_of(double_record);
    const auto starting = [&lines](const std::string& entry) {
        return std::count_if(lines.begin(), lines.end(),
                             [&entry](const std::string& line) { return line.rfind(entry + " ", 0) == 0; });
    };
    EXPECT_EQ(starting("isc_service_query"), 2) << "both replies were asked for";
    EXPECT_EQ(starting("isc_service_start"), 2) << "no start beyond the two lookups";
    for (const std::string& line : lines) {
        if (line.rfind("isc_service_start ", 0) == 0) {
            EXPECT_NE(line.find(display_user_request), std::string::npos) << line;
        }
    }
}

} // namespace
