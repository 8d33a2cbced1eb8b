// The Firebird server step run in this process, as a flow: its boxes and
// waits go through a recording flow dialog and notice, and the client
// library it loads stays with its owner until ADMINISTRATOR is there.
#include "install/firebird_server.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/doubles/message_box_recorder.h"
#include "common/doubles/recording_flow_dialog.h"
#include "common/doubles/recording_wait_notice.h"
#include "common/expected/server_setup_scenarios.h"
#include "common/machine/firebird_registry.h"
#include "common/machine/scratch_directory.h"
#include "firebird/double/fb_double.h"
#include "firebird/fb_client_api.h"
#include "firebird/fb_client_module.h"
#include "support/scoped.h"

namespace {

namespace fs = std::filesystem;

const std::wstring trying_to_connect = L"Próba połączenia z serwerem Firebird ...";

template <typename Function>
Function control(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A Firebird server already on the computer: its instance holds its server
// program (a 64-bit image: the double) and, as its client library, the
// double; no udf folder, so no function library is due.
class FirebirdStep : public testing::Test {
protected:
    void SetUp() override
    {
        instance = fresh_scratch_directory(L"firebird-step");
        fs::create_directories(fs::path(instance) / L"bin");
        fs::copy_file(FB_DOUBLE_LIBRARY, fs::path(instance) / L"bin" / L"fbclient.dll");
        fs::copy_file(FB_DOUBLE_LIBRARY, fs::path(instance) / L"bin" / L"fbserver.exe");
        ASSERT_TRUE(set_default_instance(instance, KEY_WOW64_64KEY));
    }
    void TearDown() override
    {
        client.release();
        fb_client_api = {};
        delete_firebird_keys();
        std::error_code ignored;
        fs::remove_all(instance, ignored);
        EXPECT_TRUE(unowned.boxes.empty()) << "every box is the dialog's";
    }
    void run()
    {
        dialog.script({IDOK}); // the server is already there
        install_firebird_server(INSTALL_SERVER, dialog, notice, client);
    }
    std::vector<std::wstring> texts() const
    {
        std::vector<std::wstring> result;
        for (const auto& box : dialog.boxes)
            result.push_back(box.text);
        return result;
    }

    std::wstring instance;
    MessageBoxRecorder unowned; // boxes shown past the dialog: none
    RecordingFlowDialog dialog;
    RecordingWaitNotice notice;
    FbClientModule client;
};

TEST_F(FirebirdStep, OtherKindsLeaveTheServerAlone)
{
    for (InstallType kind : {INSTALL_CLIENT, INSTALL_TEST})
        install_firebird_server(kind, dialog, notice, client);
    EXPECT_TRUE(dialog.boxes.empty());
    EXPECT_TRUE(notice.lines.empty());
    EXPECT_EQ(client.get(), nullptr);
}

// A server that does not answer leaves the library loaded; the next
// installation of the run uses that same library, and once ADMINISTRATOR is
// there the library goes.
TEST_F(FirebirdStep, TheClientLibraryStaysUntilAdministratorIsThere)
{
    ASSERT_TRUE(client.load(instance.c_str(), fb_errors_shown)) << "an earlier installation of the run loaded it";
    const HMODULE loaded = client.get();
    // The test's own hold on the double, so that its counts can be read
    // after the step has let go of it.
    ScopedModule held(LoadLibraryW((instance + L"\\bin\\fbclient.dll").c_str()));
    ASSERT_EQ(held.get(), loaded);
    const auto script = control<double_script_fn>(loaded, "double_script");
    const auto count = control<double_count_fn>(loaded, "double_count");
    ASSERT_TRUE(script && count);
    const char* const refused[] = {"Your user name and password are not defined."};
    ASSERT_EQ(script("isc_service_attach", refused, 1, nullptr, 0), 1);

    dialog.script({IDOK, IDOK}); // the server is there, ADMINISTRATOR is not made sure of
    install_firebird_server(INSTALL_SERVER, dialog, notice, client);
    EXPECT_EQ(texts(), (std::vector<std::wstring>{server_already_installed, administrator_not_made_sure}));
    EXPECT_EQ(notice.lines, std::vector<std::wstring>{trying_to_connect});
    EXPECT_FALSE(notice.open);
    EXPECT_EQ(client.get(), loaded) << "kept for the next installation";
    EXPECT_EQ(count("isc_service_attach"), 1);

    // The double answers the query with no such user: ADMINISTRATOR is
    // added, and the step is done with the library.
    dialog.boxes.clear();
    dialog.script({IDOK});
    run();
    EXPECT_EQ(texts(), (std::vector<std::wstring>{server_already_installed, server_installed}));
    EXPECT_EQ(count("isc_service_attach"), 3) << "the same library answered the lookup and the addition";
    EXPECT_EQ(client.get(), nullptr);
}

} // namespace
