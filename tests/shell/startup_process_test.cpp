// Start-up against real processes and real named mutexes.
#include <gtest/gtest.h>

#include "common/driver/process_driver.h"
#include "common/expected/expected_texts.h"
#include "support/scoped.h"

namespace {

constexpr DWORD patience_ms = 30000;

// Waits for the one box a refused start shows, checks it and answers it.
void expect_refusal(DrivenProcess& installer, const std::wstring& text)
{
    auto box = wait_for_message_box(installer.id(), patience_ms);
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(box->caption, expected_texts::installer_caption);
    EXPECT_EQ(box->text, text);
    EXPECT_EQ(box->buttons, std::vector<int>{IDOK});
    EXPECT_EQ(GetWindow(box->window, GW_OWNER), nullptr) << "refusals have no owner window";
    press_button(box->window, IDOK);
    EXPECT_EQ(installer.wait_exit(patience_ms), std::optional<DWORD>(0));
}

TEST(StartupProcess, ASecondInstallerIsRefusedAndTheFirstGoesOn)
{
    DrivenProcess first(VELKARIS_SETUP_EXE);
    ASSERT_TRUE(first.started());
    HWND dialog = wait_for_dialog_with(first.id(), 601, patience_ms);
    ASSERT_NE(dialog, nullptr);

    DrivenProcess second(VELKARIS_SETUP_EXE);
    ASSERT_TRUE(second.started());
    expect_refusal(second, L"Aplikacja jest już uruchomiona ...");

    EXPECT_TRUE(first.running());
    EXPECT_TRUE(IsWindow(dialog));
    press_button(dialog, 601); // "Zamknij"
    EXPECT_EQ(first.wait_exit(patience_ms), std::optional<DWORD>(0));
}

TEST(StartupProcess, ARunningApplicationIsRefused)
{
    ScopedHandle application(CreateMutexW(nullptr, FALSE, L"VelkarisMutexName"));
    ASSERT_TRUE(application);
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    ASSERT_TRUE(installer.started());
    expect_refusal(installer, L"Jest uruchomiona aplikacja Zodov a Zaded ...\nNajpierw należy ją zamknąć.");

    // The refused installer took its own mutex with it: a new one starts.
    application.reset();
    DrivenProcess next(VELKARIS_SETUP_EXE);
    HWND dialog = wait_for_dialog_with(next.id(), 601, patience_ms);
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); // the close box
    EXPECT_EQ(next.wait_exit(patience_ms), std::optional<DWORD>(0));
}

TEST(StartupProcess, TheApplicationMutexIsOnlyProbed)
{
    DrivenProcess installer(VELKARIS_SETUP_EXE);
    HWND dialog = wait_for_dialog_with(installer.id(), 601, patience_ms);
    ASSERT_NE(dialog, nullptr);

    // While the dialog is open the installer holds no handle to it, so the
    // application can start and own it.
    ScopedHandle application(CreateMutexW(nullptr, FALSE, L"VelkarisMutexName"));
    EXPECT_NE(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    ScopedHandle installer_mutex(OpenMutexW(SYNCHRONIZE, FALSE, L"VelkInstallMutexName"));
    EXPECT_TRUE(installer_mutex) << "the installer keeps its own mutex while the dialog is open";
    installer_mutex.reset();

    press_button(dialog, 601);
    EXPECT_EQ(installer.wait_exit(patience_ms), std::optional<DWORD>(0));
    EXPECT_FALSE(ScopedHandle(OpenMutexW(SYNCHRONIZE, FALSE, L"VelkInstallMutexName")))
        << "released with the installer";
}

} // namespace
