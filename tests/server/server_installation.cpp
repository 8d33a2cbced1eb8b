/*
 * Prepares the machine for a server installation test, drives the installer through a scenario and
 * reads back what it left on disk. A SetupPlan becomes key=value lines in UTF-8, which write_text
 * stores without newline translation; bytes_of reads in binary too, so its result can be compared
 * byte for byte. Both forms of play report through GoogleTest, so they belong inside a running
 * test.
 */
#include "server_installation.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "firebird_registry.h"
#include "install/install_record.h"
#include "install/shortcuts.h"

namespace fs = std::filesystem;

void write_setup_plan(const std::wstring& plan_file, const SetupPlan& plan)
{
    std::string text = "instance=" + utf8(plan.instance) + "\nclient=" + utf8(plan.client) +
                       "\nguard=" + (plan.guard ? "1" : "0") + "\nudf=" + (plan.udf ? "1" : "0") + "\nclose_ms=100\n";
    // An empty path leaves its whole line out, rather than writing a key with no value.
    if (!plan.server.empty())
        text += "server=" + utf8(plan.server) + "\n";
    if (!plan.record.empty())
        text += "record=" + utf8(plan.record) + "\n";
    write_text(plan_file, text);
}

void clean_server_installation()
{
    delete_firebird_keys();
    delete_install_record();
    delete_shortcut(L"", L"Velkaris - Zodov a Zaded", CSIDL_COMMON_DESKTOPDIRECTORY);
    delete_shortcut(program_group_name, nullptr, CSIDL_COMMON_PROGRAMS);
}

void play(DrivenProcess& installer, const Scenario& steps)
{
    const ScenarioRun run = play_scenario(installer, steps);
    EXPECT_TRUE(run.passed) << run.report();
}

void play(const Scenario& steps)
{
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    // A failed start returns from this function alone; the calling test goes on, marked as failed.
    ASSERT_TRUE(installer.started());
    play(installer, steps);
}

std::string utf8(const std::wstring& text)
{
    // The explicit length keeps the terminating null out of the count, so the string holds just
    // the text; empty input gives 0 bytes and an empty string.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), result.data(), bytes, nullptr, nullptr);
    return result;
}

std::vector<std::string> lines_of(const std::wstring& path)
{
    std::ifstream in{fs::path(path), std::ios::binary};
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string bytes_of(const std::wstring& path)
{
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_text(const std::wstring& path, const std::string& text)
{
    std::ofstream(fs::path(path), std::ios::binary | std::ios::trunc) << text;
}
