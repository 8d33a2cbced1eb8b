// The bridge client library itself, loaded into this process: what it gives
// back must be what Firebird's own client library gives for the same call
// against the test server -- the status vector's words, its lines, the
// handle -- and the helpers the installer does not call answer as the real
// library does.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge_transport.h"
#include "build_settings.h"
#include "firebird/fb_client_api.h"
#include "support/scoped.h"
#include "test_server.h"

namespace {

const std::string sysdba_password = VELKARIS_SYSDBA_PASSWORD_TEXT;
constexpr IscStatus isc_login = 335544472; // Firebird's code for a refused login

// The caller names the function type and nothing checks it against the export, so it must match
// the real signature. A name the module lacks gives null, which the cast through void* keeps, and
// SetUp tests for it.
template <typename Function>
Function entry(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The explicit length 11 covers the 4 leading bytes, the 6 letters of SYSDBA and the 0x1D before
// the password. The password's length follows as a single byte, so it may have at most 255
// characters; one of 9 gives a buffer of 11 + 1 + 9 = 21 bytes.
std::string attach_buffer(const std::string& password)
{
    return std::string("\x02\x02\x1C\x06SYSDBA\x1D", 11) + char(password.size()) + password;
}

class BridgeAnswers : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connect_to_test_server(FIREBIRD_SERVER_DIR));
        ASSERT_EQ(reset_test_server(sysdba_password, true), "");
        library.reset(LoadLibraryW(FB_BRIDGE_CLIENT));
        ASSERT_TRUE(library);
        attach = entry<isc_service_attach_fn>(library.get(), "isc_service_attach");
        detach = entry<isc_service_detach_fn>(library.get(), "isc_service_detach");
        interpret = entry<fb_interpret_fn>(library.get(), "fb_interpret");
        sqlcode = entry<isc_sqlcode_fn>(library.get(), "isc_sqlcode");
        vax_integer = entry<isc_vax_integer_fn>(library.get(), "isc_vax_integer");
        // A fatal failure in SetUp keeps the test body from running, so the tests call these
        // pointers without checking them.
        ASSERT_TRUE(attach && detach && interpret && sqlcode && vax_integer);
    }

    // Each interpret call writes one line and moves the cursor on, until it returns 0. The cursor
    // is a copy of the pointer, so the caller's vector can still be read from its start
    // afterwards.
    std::vector<std::string> lines(const IscStatus* status) const
    {
        std::vector<std::string> all;
        char line[1024];
        for (const IscStatus* cursor = status; interpret(line, sizeof line, &cursor);)
            all.emplace_back(line);
        return all;
    }

    // The function pointers below lead into this module and are usable only while it stays loaded.
    ScopedModule library;
    isc_service_attach_fn attach = nullptr;
    isc_service_detach_fn detach = nullptr;
    fb_interpret_fn interpret = nullptr;
    isc_sqlcode_fn sqlcode = nullptr;
    isc_vax_integer_fn vax_integer = nullptr;
};

TEST_F(BridgeAnswers, ARefusedLoginComesBackWordForWord)
{
    // The prefix makes the password wrong whatever the configured one is.
    const std::string spb = attach_buffer("not-" + sysdba_password);
    IscStatusVector status = {};
    FbHandle service = 0;
    const IscStatus result =
        attach(status, 0, "localhost:service_mgr", &service, (unsigned short)spb.size(), spb.data());

    // A bare error is a cluster of tag 1 and the code, then the end word 0. Only these three words
    // are compared.
    EXPECT_EQ((std::vector<IscStatus>(status, status + 3)), (std::vector<IscStatus>{1, isc_login, 0}));
    EXPECT_EQ(result, isc_login);
    EXPECT_EQ(service, 0u);
    // The two literals join into one string, so exactly one line is expected here.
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
    // Success is not an all-zero vector: the cluster tag 1 stays, with code 0 after it.
    EXPECT_EQ((std::vector<IscStatus>(status, status + 3)), (std::vector<IscStatus>{1, 0, 0}));
    EXPECT_NE(service, 0u);

    // A fresh vector makes sure that the words checked next were written by the detach and not
    // left by the attach.
    IscStatusVector detached = {};
    detach(detached, &service);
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
    EXPECT_EQ(status[1], 335544721) << "isc_network_error";
    EXPECT_EQ(lines(status), (std::vector<std::string>{"Unable to complete network request to host \"localhost\".",
                                                       "Failed to establish a connection."}));
    // A refused login has the same SQL code, so only status[1] and the lines tell the two errors
    // apart.
    EXPECT_EQ(sqlcode(status), -902);
    // The checks above are EXPECTs, so a mismatch in them does not keep the test from reaching
    // this restart.
    ASSERT_EQ(start_test_server(), "");
}

TEST_F(BridgeAnswers, LittleEndianNumbersAreTheLibrarysOwnDecoding)
{
    EXPECT_EQ(vax_integer("\x23\x00", 2), 35);
    EXPECT_EQ(vax_integer("\x01\x02\x03\x04", 4), 0x04030201);
    // Traced: the first byte adds 255, the signed last byte adds -1 * 256, and the sum is -1.
    EXPECT_EQ(vax_integer("\xFF\xFF", 2), -1) << "the last byte is signed";
}

// Requests written byte by byte, as a local program other than the run's
// could send them: the helper answers only what carries the run's token and
// lengths that the bytes sent cover, and answers the run's own requests
// afterwards as before.
const std::string two_bytes("\x23\x00", 2); // 35

std::string vax_request(const std::string& bytes, uint16_t length)
{
    // The declared length is written apart from the bytes, so a test can make the two disagree.
    // The token is not included; callers put it in front.
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::vax_integer));
    request.optional_blob(bytes.data(), bytes.size());
    request.u16(length);
    return request.bytes();
}

// Tells only whether a reply came back; what the reply holds is dropped.
bool answered(const std::string& payload)
{
    std::string reply;
    return bridge_send(payload, reply);
}

TEST_F(BridgeAnswers, OnlyRequestsWithTheRunsTokenAreAnswered)
{
    const std::string token = bridge_token_field();
    ASSERT_GT(token.size(), 4u + 16u) << "a token of 16 random bytes or more";
    std::string other_token = token;
    // Changes just the last character, and always to a different one, so the length stays right
    // and only the content is wrong.
    other_token.back() = other_token.back() == '0' ? '1' : '0';
    bridge::Writer empty_token;
    empty_token.text("");

    EXPECT_FALSE(answered(vax_request(two_bytes, 2))) << "no token at all";
    EXPECT_FALSE(answered(empty_token.bytes() + vax_request(two_bytes, 2))) << "an empty token";
    EXPECT_FALSE(answered(other_token + vax_request(two_bytes, 2))) << "another token";
    std::string reply;
    // The same request bytes as in the refused cases, so the token alone makes the difference.
    ASSERT_TRUE(bridge_send(token + vax_request(two_bytes, 2), reply)) << "the run's token";
    bridge::Reader in(reply);
    EXPECT_EQ(in.i32(), 35);
}

TEST_F(BridgeAnswers, LengthsBeyondTheBytesSentAreRefused)
{
    const std::string token = bridge_token_field();
    const std::string spb = attach_buffer(sysdba_password);
    const auto attach_request = [&](uint16_t spb_length) {
        bridge::Writer request;
        request.u8(uint8_t(bridge::Op::service_attach));
        request.u16(0);
        // 21 is the length of the name without its terminator.
        request.optional_blob("localhost:service_mgr", 21);
        const unsigned int handle = 0;
        request.optional_handle(&handle);
        request.u16(spb_length);
        request.optional_blob(spb.data(), spb.size());
        return request.bytes();
    };
    const auto start_request = [&](uint16_t length, bool sent) {
        bridge::Writer request;
        request.u8(uint8_t(bridge::Op::service_start));
        const unsigned int handle = 0;
        request.optional_handle(&handle);
        request.optional_handle(nullptr);
        request.u16(length);
        // With sent false the pointer is null while the request still declares a length.
        request.optional_blob(sent ? "\x01" : nullptr, 1);
        return request.bytes();
    };
    // isc_arg_gds 335544382 (a text follows), isc_arg_cstring with a count.
    const auto sqlcode_request = [&](intptr_t count) {
        bridge::Writer request;
        request.u8(uint8_t(bridge::Op::sqlcode));
        request.u32(6);
        // Six words to match the count written before them. The cstring's pointer word is 0, and
        // its text "abc" travels after the words; a count of 3 fits that text, while 50 would read
        // 47 bytes past it.
        for (int64_t word : {int64_t(1), int64_t(335544382), int64_t(3), int64_t(count), int64_t(0), int64_t(0)})
            request.i64(word);
        request.text("abc");
        return request.bytes();
    };
    // Where a call has both an accepted and a refused row with data, they differ only in the
    // declared length, so the refusal can be put down to that length.
    const struct {
        const char* what;
        std::string payload;
        bool answered;
    } rows[] = {
        {"isc_vax_integer: 2 bytes read of 2", vax_request(two_bytes, 2), true},
        {"isc_vax_integer: 4 bytes read of 2", vax_request(two_bytes, 4), false},
        {"isc_vax_integer: 1 byte read of none", vax_request("", 1), false},
        {"isc_service_attach: the whole parameter buffer", attach_request(uint16_t(spb.size())), true},
        {"isc_service_attach: a buffer longer than sent", attach_request(uint16_t(spb.size() + 1)), false},
        {"isc_service_start: 2 bytes of 1", start_request(2, true), false},
        {"isc_service_start: 1 byte of a buffer not sent", start_request(1, false), false},
        {"isc_sqlcode: a counted text of 3 holding 3", sqlcode_request(3), true},
        {"isc_sqlcode: a counted text of 50 holding 3", sqlcode_request(50), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(answered(token + row.payload), row.answered) << row.what;
    EXPECT_TRUE(answered(token + vax_request(two_bytes, 2))) << "the helper still answers";
}

} // namespace
