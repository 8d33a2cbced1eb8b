/*
 * Runs fb_find_users and fb_add_user against the double and compares the exact bytes they send,
 * the users they read back and the message boxes they show. Each test queues an answer through the
 * session, makes the call, then reads the recorded service calls and the boxes. A call without a
 * queued answer succeeds, so a test scripts only the step it is about. Recorded calls and boxes
 * pile up within a test, so loops that compare them whole must reset them for each case.
 */
#include "firebird/fb_service_users.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/doubles/message_box_recorder.h"
#include "crafted_replies.h"
#include "fb_double_session.h"
#include "recorded_replies.h"

namespace {

// Holds only for blocks of up to 1024 bytes, the size of DoubleCall::buffer, because buffer_length
// is used unchecked.
Bytes recorded_buffer(const DoubleCall& call) { return Bytes(call.buffer, call.buffer + call.buffer_length); }

// In the login block each text follows its tag and a one-byte length: 28, then 6 for the six
// letters of SYSDBA. The password's length is computed, so a changed build setting needs no edit
// here. Requests and replies use two-byte lengths instead.
const Bytes expected_spb = Bytes{2, 2, 28, 6} + text_bytes("SYSDBA") +
                           Bytes{29, static_cast<unsigned char>(std::strlen(VELKARIS_SYSDBA_PASSWORD_TEXT))} +
                           text_bytes(VELKARIS_SYSDBA_PASSWORD_TEXT);

const char* const wrong_password_line =
    "Your user name and password are not defined. Ask your database administrator to set up a Firebird login.";
const std::vector<const char*> existing_user_lines = {
    "An error occurred while attempting to add the user.",
    "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"PLG$SRP\"",
    "Problematic key value is (\"PLG$USER_NAME\" = 'ADMINISTRATOR')"};

class ServiceUsers : public testing::Test {
protected:
    // A failed load does not stop the test by itself; this assertion does, before a test body
    // calls a control function through a null pointer.
    void SetUp() override { ASSERT_NE(session.module(), nullptr); }

    // Runs fb_find_users on a reply scripted for the query.
    int find(const Bytes& reply, MyArray& users)
    {
        // The reply waits for the next query, which the lookup on the following line makes, so
        // every call of find uses up its own script.
        session.script_reply(reply);
        return fb_find_users(users, fb_errors_shown);
    }

    FbDoubleSession session;
    MessageBoxRecorder boxes;
};

TEST_F(ServiceUsers, FindUsersSendsTheLoginTheDisplayUserRequestAndTheOneQueryItem)
{
    MyArray users;
    // Nothing is scripted, so the query gets the double's default "no such user" reply: the lookup
    // succeeds with an empty list, which is not the same as failing.
    ASSERT_EQ(fb_find_users(users, fb_errors_shown), 1);
    EXPECT_EQ(my_count(users), 0u);
    EXPECT_TRUE(boxes.boxes.empty());

    const std::vector<DoubleCall> calls = session.calls();
    // Asserted rather than expected, because the indexing of calls[0] to calls[3] below relies on
    // exactly four entries.
    ASSERT_EQ(session.call_entries(), (std::vector<std::string>{"isc_service_attach", "isc_service_start",
                                                                "isc_service_query", "isc_service_detach"}));
    const DoubleCall& attach = calls[0];
    EXPECT_EQ(attach.handle, 0u);
    EXPECT_EQ(attach.name_length, 0);
    EXPECT_STREQ(attach.service_name, "localhost:service_mgr");
    EXPECT_EQ(recorded_buffer(attach), expected_spb);

    const DoubleCall& start = calls[1];
    EXPECT_EQ(start.handle, 0x5EC5u) << "the handle the attach gave";
    EXPECT_EQ(start.reserved_is_null, 1);
    // The first 7 is the action and the second the user-name tag, followed by a two-byte length,
    // low byte first: 07 07 0D 00 and the 13 letters of ADMINISTRATOR.
    EXPECT_EQ(recorded_buffer(start), Bytes{7} + item(7, "ADMINISTRATOR"));

    const DoubleCall& query = calls[2];
    EXPECT_EQ(query.handle, 0x5EC5u);
    EXPECT_EQ(query.reserved_is_null, 1);
    EXPECT_EQ(query.send_is_null, 1);
    EXPECT_EQ(query.send_length, 0);
    EXPECT_EQ(recorded_buffer(query), Bytes{68});
    EXPECT_EQ(query.reply_length, 32768);

    EXPECT_EQ(calls[3].handle, 0x5EC5u);
    EXPECT_EQ(session.count("unused"), 0);
}

TEST_F(ServiceUsers, RecordedRepliesGiveTheirUsers)
{
    struct Case {
        const char* name;
        Bytes reply;
        std::vector<Names> users;
    };
    const Case cases[] = {
        {"no such user", reply_no_user, {}},
        {"ADMINISTRATOR with empty names", reply_administrator, {{L"ADMINISTRATOR", L"", L"", L"", L""}}},
        {"KOWALSKI", reply_kowalski, {{L"KOWALSKI", L"Jan", L"Maria", L"Anna", L"Kowalski"}}},
    };
    // No reset is needed between the cases: each reply is consumed by its own query, and the
    // recorded calls are not looked at.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MyArray users;
        ASSERT_EQ(find(c.reply, users), 1);
        expect_names(users, c.users);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ServiceUsers, TheParserTakesTheItemsInAnyOrderAndSplitsTheMiddleName)
{
    // Tags 5 and 6 carry a four-byte number without a length before it, so a parser that expected
    // a length here would lose its place.
    const Bytes ids = Bytes{5, 0x2A, 0, 0, 0} + Bytes{6, 0x07, 0, 0, 0};
    struct Case {
        const char* name;
        Bytes items;
        std::vector<Names> users;
    };
    // Names lists the user name, first name, both middle-name parts and the last name, which are
    // items 7, 10, 11 and 12. The middle name splits at its first semicolon only: "Maria;Anna;Ewa"
    // gives "Maria" and "Anna;Ewa". The ANSI bytes are Windows-1250, where A3 is Ł, EA is ę and 9F
    // is ź.
    const Case cases[] = {
        {"another order, ids between",
         item(12, "Nowak") + Bytes{5, 1, 2, 3, 4} + item(11, "Ewa") + item(7, "NOWAK") + Bytes{6, 9, 9, 9, 9} +
             item(10, "Anna"),
         {{L"NOWAK", L"Anna", L"Ewa", L"", L"Nowak"}}},
        {"one semicolon",
         item(7, "A") + item(10, "B") + item(11, "Maria;Anna") + item(12, "C") + ids,
         {{L"A", L"B", L"Maria", L"Anna", L"C"}}},
        {"two semicolons",
         item(7, "A") + item(10, "B") + item(11, "Maria;Anna;Ewa") + item(12, "C"),
         {{L"A", L"B", L"Maria", L"Anna;Ewa", L"C"}}},
        {"semicolon first",
         item(7, "A") + item(10, "B") + item(11, ";Anna") + item(12, "C"),
         {{L"A", L"B", L"", L"Anna", L"C"}}},
        {"semicolon last",
         item(7, "A") + item(10, "B") + item(11, "Maria;") + item(12, "C"),
         {{L"A", L"B", L"Maria", L"", L"C"}}},
        {"ANSI letters",
         item(7, "\xA3"
                 "UKASZ") +
             item(10, "\xA3ukasz") + item(11, "") + item(12, "Gr\xEA\x9F"),
         {{L"ŁUKASZ", L"Łukasz", L"", L"", L"Gręź"}}},
        {"two users, with the admin flag",
         item(7, "A") + Bytes{13, 1, 0, 0, 0} + item(10, "B") + item(11, "") + item(12, "C") + ids + item(7, "D") +
             item(12, "F") + item(10, "E") + item(11, "G;H"),
         {{L"A", L"B", L"", L"", L"C"}, {L"D", L"E", L"G", L"H", L"F"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MyArray users;
        ASSERT_EQ(find(users_reply(c.items), users), 1);
        expect_names(users, c.users);
    }
}

// A reply that cannot be read whole fails the lookup, Firebird's part
// having gone well: no box of its own, and no user taken as missing.
TEST_F(ServiceUsers, AMalformedReplyFailsTheLookup)
{
    const Bytes one_user = item(7, "A") + item(10, "B") + item(11, "") + item(12, "C");
    struct Case {
        const char* name;
        Bytes reply;
    };
    // Each reply breaks a different rule: a tag the parser does not know, a user without item 11,
    // and a declared length of 0x7FFF, which with the three bytes before the items runs past the
    // buffer.
    const Case cases[] = {
        {"an unknown tag", users_reply(one_user + Bytes{0x20} + item(7, "D"))},
        {"a user missing a name",
         users_reply(item(7, "ADMINISTRATOR") + item(10, "") + item(12, "") + Bytes{5, 0, 0, 0, 0, 6, 0, 0, 0, 0})},
        // The buffer is 32768 bytes: the items end at byte 32770.
        {"a declared length beyond the buffer", Bytes{68, 0xFF, 0x7F} + one_user + Bytes{1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the call list compared below would also hold the calls of the earlier
        // cases.
        session.reset();
        MyArray users;
        EXPECT_EQ(find(c.reply, users), 0);
        EXPECT_EQ(my_count(users), 0u);
        EXPECT_TRUE(boxes.boxes.empty());
        // The query itself succeeded, so the service is still detached although the reply is
        // rejected.
        EXPECT_EQ(session.call_entries(), (std::vector<std::string>{"isc_service_attach", "isc_service_start",
                                                                    "isc_service_query", "isc_service_detach"}));
    }
}

TEST_F(ServiceUsers, EmbeddedZeroAndLongTextsAreCut)
{
    // "AB\0C": the text ends at the zero. 70 letters: 63 bytes of work
    // buffer, then 31 characters. 40 + ";" + 40: the 63 bytes leave 22 after
    // the semicolon; the first part is cut at 31.
    const std::string long_name(70, 'Z');
    const std::string long_part(40, 'M');
    // The user name is written out byte by byte to get a zero inside it; its length of 4 counts A,
    // B, the zero and C.
    const Bytes reply = users_reply(Bytes{7, 4, 0, 'A', 'B', 0, 'C'} + item(10, long_name.c_str()) +
                                    item(11, (long_part + ";" + long_part).c_str()) + item(12, ""));
    MyArray users;
    ASSERT_EQ(find(reply, users), 1);
    const std::wstring cut_name(31, L'Z');
    expect_names(users, {{L"AB", cut_name, std::wstring(31, L'M'), std::wstring(22, L'M'), L""}});
}

TEST_F(ServiceUsers, AReplyNotBeginningWithTheUsersTagHoldsNoUser)
{
    Bytes reply = reply_kowalski;
    // Only the first byte differs from a reply that gives one user. A wrong leading tag means an
    // empty list and success, unlike a malformed reply, which returns 0.
    reply[0] = 0x45;
    MyArray users;
    ASSERT_EQ(find(reply, users), 1);
    EXPECT_EQ(my_count(users), 0u);
}

TEST_F(ServiceUsers, AReplyThatFillsTheWholeBufferIsRead)
{
    // Two users, the second with a first name as filler, and the end tag as
    // the buffer's last byte: 32764 bytes of items.
    const Bytes first = item(7, "A") + item(10, "B") + item(11, "") + item(12, "C");
    // The 14 bytes are the rest of the second user: 4 for "D", 3 for the filler's own tag and
    // length, 3 for the empty middle name and 4 for "F". With 15 bytes for the first user the
    // filler is 32735 letters long.
    const std::string filler(32764 - first.size() - 14, 'f');
    // FC 7F is 32764, low byte first; with the three leading bytes and the end tag that makes
    // 32768.
    const Bytes reply = Bytes{68, 0xFC, 0x7F} + first + item(7, "D") + item(10, filler.c_str()) + item(11, "") +
                        item(12, "F") + Bytes{1};
    ASSERT_EQ(reply.size(), 32768u);
    MyArray users;
    ASSERT_EQ(find(reply, users), 1);
    expect_names(users, {{L"A", L"B", L"", L"", L"C"}, {L"D", std::wstring(31, L'f'), L"", L"", L"F"}});
}

TEST_F(ServiceUsers, FailuresReturnZeroAndShowFirebirdErrorsOnlyWhenAsked)
{
    struct Case {
        const char* failing;
        int report;
        std::vector<std::string> calls;
        const wchar_t* caption; // null: no box
    };
    // A failed attach gives no handle, so no detach may follow; once attached, a failing start or
    // query must still be followed by one.
    const std::vector<std::string> attach_only = {"isc_service_attach"};
    const std::vector<std::string> start_detached = {"isc_service_attach", "isc_service_start", "isc_service_detach"};
    const std::vector<std::string> query_detached = {"isc_service_attach", "isc_service_start", "isc_service_query",
                                                     "isc_service_detach"};
    // Each service call fails once hidden and once shown. The return value and the calls made are
    // the same in both, and only the box differs.
    const Case cases[] = {
        {"isc_service_attach", fb_errors_hidden, attach_only, nullptr},
        {"isc_service_attach", fb_errors_shown, attach_only, L"Firebird: isc_service_attach"},
        {"isc_service_start", fb_errors_hidden, start_detached, nullptr},
        {"isc_service_start", fb_errors_shown, start_detached, L"Firebird: isc_service_start"},
        {"isc_service_query", fb_errors_hidden, query_detached, nullptr},
        {"isc_service_query", fb_errors_shown, query_detached, L"Firebird: isc_service_query"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + (c.report ? " reported" : " silent"));
        session.reset();
        boxes.boxes.clear();
        session.script_error(c.failing, {wrong_password_line});
        MyArray users;
        // The list starts with two elements so that the count of 0 below proves a failed lookup
        // empties it, rather than leaving old users behind.
        ASSERT_EQ(my_malloc(users, 2, sizeof(ServerUser)), 1);
        EXPECT_EQ(fb_find_users(users, c.report), 0);
        EXPECT_EQ(my_count(users), 0u);
        if (!c.caption) {
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].caption, c.caption);
            EXPECT_EQ(boxes.boxes[0].text, L"Your user name and password are not defined. Ask your database "
                                           L"administrator to set up a Firebird login.");
        }
    }
}

TEST_F(ServiceUsers, AddUserSendsEveryItemAlsoWhenEmpty)
{
    // The password comes from the build settings, not from ServerUser, so the same item is
    // expected for each user.
    const Bytes password = item(8, VELKARIS_ADMINISTRATOR_PASSWORD_TEXT);
    struct Case {
        const char* name;
        ServerUser user;
        Bytes request;
    };
    // ServerUser puts the last name third, before the two middle-name parts, unlike Names. The
    // parts are joined with a semicolon as soon as one of them is set, so "Anna" alone as the
    // second part is sent as ";Anna"; when both are empty, an empty item 11 goes out.
    const Case cases[] = {
        {"ADMINISTRATOR, other fields empty",
         {L"ADMINISTRATOR", L"", L"", L"", L""},
         Bytes{4} + item(7, "ADMINISTRATOR") + password + item(10, "") + item(11, "") + item(12, "")},
        {"only the second middle-name part",
         {L"KOWALSKI", L"", L"", L"", L"Anna"},
         Bytes{4} + item(7, "KOWALSKI") + password + item(10, "") + item(11, ";Anna") + item(12, "")},
        {"only the first middle-name part",
         {L"KOWALSKI", L"", L"", L"Maria", L""},
         Bytes{4} + item(7, "KOWALSKI") + password + item(10, "") + item(11, "Maria;") + item(12, "")},
        {"every field, Polish letters",
         {L"ŻÓŁW", L"Łucja", L"Gęślak", L"Maria", L"Anna"},
         Bytes{4} + item(7, "\xAF\xD3\xA3W") + password + item(10, "\xA3ucja") + item(11, "Maria;Anna") +
             item(12, "G\xEA\x9Clak")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder case_boxes;
        EXPECT_EQ(fb_add_user(c.user), 1);
        EXPECT_TRUE(case_boxes.boxes.empty());
        const std::vector<DoubleCall> calls = session.calls();
        // Adding a user makes no query: its outcome is taken from the start call, as the failure
        // test below shows too.
        ASSERT_EQ(session.call_entries(),
                  (std::vector<std::string>{"isc_service_attach", "isc_service_start", "isc_service_detach"}));
        EXPECT_STREQ(calls[0].service_name, "localhost:service_mgr");
        EXPECT_EQ(calls[0].handle, 0u);
        EXPECT_EQ(recorded_buffer(calls[0]), expected_spb);
        EXPECT_EQ(calls[1].handle, 0x5EC5u);
        EXPECT_EQ(calls[1].reserved_is_null, 1);
        EXPECT_EQ(recorded_buffer(calls[1]), c.request);
        EXPECT_EQ(calls[2].handle, 0x5EC5u);
        // Clears the recorded calls so that the next case again finds its attach at index 0.
        session.reset();
    }
}

TEST_F(ServiceUsers, AddUserAlwaysShowsFirebirdErrors)
{
    const ServerUser administrator = {L"ADMINISTRATOR", L"", L"", L"", L""};

    session.script_error("isc_service_start", existing_user_lines);
    // fb_add_user takes no argument for hiding errors, so a box is expected for a failing start as
    // well as for a failing attach.
    EXPECT_EQ(fb_add_user(administrator), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, L"Firebird: isc_service_start");
    EXPECT_EQ(boxes.boxes[0].text, L"An error occurred while attempting to add the user.\n"
                                   L"violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"PLG$SRP\"\n"
                                   L"Problematic key value is (\"PLG$USER_NAME\" = 'ADMINISTRATOR')");
    EXPECT_EQ(session.call_entries(),
              (std::vector<std::string>{"isc_service_attach", "isc_service_start", "isc_service_detach"}));

    // Both recorders are emptied so that the second half sees only the failed attach and its
    // single box.
    session.reset();
    boxes.boxes.clear();
    session.script_error("isc_service_attach", {wrong_password_line});
    EXPECT_EQ(fb_add_user(administrator), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, L"Firebird: isc_service_attach");
    EXPECT_EQ(session.call_entries(), (std::vector<std::string>{"isc_service_attach"}));
}

} // namespace
