// The bridge client library itself, loaded into this process: what it gives
// back must be what Firebird's own client library gives for the same call
// against the test server -- the status vector's words, its lines, the
// handle -- and the helpers the installer does not call answer as the real
// library does.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_settings.h"
#include "firebird/fb_client_api.h"
#include "support/scoped.h"
#include "test_server.h"

namespace {

const std::string sysdba_password = VELKARIS_SYSDBA_PASSWORD_TEXT;
constexpr IscStatus isc_login = 335544472; // Firebird's code for a refused login

// Looks up an exported function and gives it the type asked for. A missing export comes back as
// null, which SetUp checks before any test calls it. The type is not verified, so it must match
// the real signature.
template <typename Function>
Function entry(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Builds the parameter block for a service attach: two version bytes, tag 0x1C with length 6 and
// the user name, then tag 0x1D with the length and text of the password. The first part is 11
// bytes, so a 5-character password gives 11 + 1 + 5 = 17. The length has one byte, so the password
// may not exceed 255 characters.
std::string attach_buffer(const std::string& password)
{
    return std::string("\x02\x02\x1C\x06SYSDBA\x1D", 11) + char(password.size()) + password;
}

class BridgeAnswers : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connect_to_test_server(FIREBIRD_SERVER_DIR));
        // Done before each test, so that no test depends on the state in which another left the
        // server.
        ASSERT_EQ(reset_test_server(sysdba_password, true), "");
        library.reset(LoadLibraryW(FB_BRIDGE_CLIENT));
        ASSERT_TRUE(library);
        attach = entry<isc_service_attach_fn>(library.get(), "isc_service_attach");
        detach = entry<isc_service_detach_fn>(library.get(), "isc_service_detach");
        interpret = entry<fb_interpret_fn>(library.get(), "fb_interpret");
        sqlcode = entry<isc_sqlcode_fn>(library.get(), "isc_sqlcode");
        vax_integer = entry<isc_vax_integer_fn>(library.get(), "isc_vax_integer");
        ASSERT_TRUE(attach && detach && interpret && sqlcode && vax_integer);
    }

    // Collects the message lines of a status vector. interpret moves the cursor past what it has
    // formatted and returns 0 when nothing is left, so the loop needs no step of its own. The
    // cursor is a copy, so the caller's pointer stays at the start for further checks.
    std::vector<std::string> lines(const IscStatus* status) const
    {
        std::vector<std::string> all;
        char line[1024];
        for (const IscStatus* cursor = status; interpret(line, sizeof line, &cursor);)
            all.emplace_back(line);
        return all;
    }

    // The function pointers below lead into this module and are valid only while it is loaded.
    ScopedModule library;
    isc_service_attach_fn attach = nullptr;
    isc_service_detach_fn detach = nullptr;
    fb_interpret_fn interpret = nullptr;
    isc_sqlcode_fn sqlcode = nullptr;
    isc_vax_integer_fn vax_integer = nullptr;
};

TEST_F(BridgeAnswers, ARefusedLoginComesBackWordForWord)
{
    // The prefix makes the password wrong whatever password the build was configured with.
    const std::string spb = attach_buffer("not-" + sysdba_password);
    IscStatusVector status = {};
    FbHandle service = 0;
    const IscStatus result =
        attach(status, 0, "localhost:service_mgr", &service, (unsigned short)spb.size(), spb.data());

    // In a status vector 1 announces an error code, the code follows, and 0 ends the list. The
    // login error carries no further arguments, so three words are the whole answer.
    EXPECT_EQ((std::vector<IscStatus>(status, status + 3)), (std::vector<IscStatus>{1, isc_login, 0}));
    EXPECT_EQ(result, isc_login);
    EXPECT_EQ(service, 0u);
    EXPECT_EQ(lines(status), std::vector<std::string>{"Your user name and password are not defined. Ask your "
                                                      "database administrator to set up a Firebird login."});
    EXPECT_EQ(sqlcode(status), -902);
}

TEST_F(BridgeAnswers, AnAcceptedLoginGivesAHandleThatTheDetachClears)
{
    const std::string spb = attach_buffer(sysdba_password);
    IscStatusVector status = {};
    FbHandle service = 0;
    attach(status, 0, "localhost:service_mgr", &service, (unsigned short)spb.size(), spb.data());
    // Success has the same shape with the code 0, so a caller can test status[1] alone.
    EXPECT_EQ((std::vector<IscStatus>(status, status + 3)), (std::vector<IscStatus>{1, 0, 0}));
    EXPECT_NE(service, 0u);

    IscStatusVector detached = {};
    detach(detached, &service);
    // The detach gets a vector of its own, so its success cannot be a leftover from the attach.
    EXPECT_EQ((std::vector<IscStatus>(detached, detached + 3)), (std::vector<IscStatus>{1, 0, 0}));
    EXPECT_EQ(service, 0u);
}

TEST_F(BridgeAnswers, AnUnreachableServerIsTheLibrarysNetworkError)
{
    ASSERT_EQ(reset_test_server(sysdba_password, false), "");
    const std::string spb = attach_buffer(sysdba_password);
    IscStatusVector status = {};
    FbHandle service = 0;
    attach(status, 0, "localhost:service_mgr", &service, (unsigned short)spb.size(), spb.data());
    // Only the code is compared, because this vector goes on with the host name and a second
    // message; the lines below cover those.
    EXPECT_EQ(status[1], 335544721) << "isc_network_error";
    EXPECT_EQ(lines(status), (std::vector<std::string>{"Unable to complete network request to host \"localhost\".",
                                                       "Failed to establish a connection."}));
    EXPECT_EQ(sqlcode(status), -902);
    // Leaves the server running again after the test. The checks before it are EXPECT, so a
    // mismatch there does not keep this line from being reached.
    ASSERT_EQ(start_test_server(), "");
}

TEST_F(BridgeAnswers, LittleEndianNumbersAreTheLibrarysOwnDecoding)
{
    EXPECT_EQ(vax_integer("\x23\x00", 2), 35);
    EXPECT_EQ(vax_integer("\x01\x02\x03\x04", 4), 0x04030201);
    // The low byte gives 255 and the signed high byte -1 * 256, together -1; read as unsigned, the
    // same two bytes would be 65535.
    EXPECT_EQ(vax_integer("\xFF\xFF", 2), -1) << "the last byte is signed";
}

} // namespace
