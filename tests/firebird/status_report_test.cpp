/*
 * Checks how fb_report_status turns a status vector into a return value and a message box: 1 and
 * no box without an error, 0 and one box with one. The vectors are built by hand and passed in
 * directly, so no service call is made. The session is still needed, because the texts come from
 * the double's fb_interpret.
 */
#include "firebird/fb_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/doubles/message_box_recorder.h"
#include "fb_double_session.h"

namespace {

// An error status vector as the client fills it: the error code, then each
// line as an interpreted text (the double's fb_interpret reads these).
struct ErrorStatus {
    // Zero-filled, so a 0 follows the last pair and ends the vector. Each line adds two words
    // after the first two, so six lines fill 14. The words hold the caller's pointers, not copies,
    // so the texts must outlive the status.
    IscStatusVector words = {};
    explicit ErrorStatus(const std::vector<const char*>& lines)
    {
        int word = 0;
        words[word++] = 1;
        words[word++] = 335544472;
        for (const char* line : lines) {
            words[word++] = 5;
            words[word++] = reinterpret_cast<IscStatus>(line);
        }
    }
};

class StatusReport : public testing::Test {
protected:
    // Stops the test if the double did not load, since fb_interpret would then be missing.
    void SetUp() override { ASSERT_NE(session.module(), nullptr); }
    FbDoubleSession session;
    MessageBoxRecorder boxes;
};

TEST_F(StatusReport, AVectorWithoutAnErrorShowsNothingAndAsksForNoText)
{
    // An error needs 1 in the first word and a positive code in the second. The cases miss this in
    // turn: all zero, code 0, first word 0, first word 2 and a negative code.
    const IscStatusVector cases[] = {{}, {1, 0, 5}, {0, 5, 5}, {2, 1}, {1, -3}};
    for (const IscStatusVector& status : cases)
        EXPECT_EQ(fb_report_status(L"isc_service_attach", status), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(session.count("fb_interpret"), 0);
}

TEST_F(StatusReport, LinesAreJoinedAndTheExceptionRuleKeepsOnlyItsMessage)
{
    struct Case {
        const char* name;
        std::vector<const char*> lines;
        const wchar_t* shown;
    };
    // When "exception" and a number open the text and a message follows the exception's name, both
    // leading lines are dropped and the text ends before the first "At trigger" or "At procedure"
    // line after the message's first line. So "exception 3", "E_X", "first", "second", "At
    // procedure..." shows "first" and "second". With no message, the name itself is shown.
    const Case cases[] = {
        {"three lines", {"L1", "L2", "L3"}, L"L1\nL2\nL3"},
        {"empty first line", {"", "X"}, L"X"},
        {"empty line later", {"X", "", "Y"}, L"X\n\nY"},
        {"ANSI text", {"U\xBFytkownik ju\xBF istnieje"}, L"Użytkownik już istnieje"},
        {"exception, trigger",
         {"exception 3", "E_BRAK_UPRAWNIEN", "Brak uprawnie\xF1 do kadr",
          "At trigger 'T_PRACOWNICY_BI' line: 7, col: 5"},
         L"Brak uprawnień do kadr"},
        {"exception, procedure",
         {"exception 3", "E_BRAK_UPRAWNIEN", "Brak uprawnie\xF1 do kadr", "At procedure 'P_LISTA' line: 2, col: 1"},
         L"Brak uprawnień do kadr"},
        {"exception, message of two lines, procedure before trigger",
         {"exception 3", "E_X", "first", "second", "At procedure 'P' line: 2, col: 1",
          "At trigger 'T' line: 1, col: 1"},
         L"first\nsecond"},
        {"exception text of two lines", {"exception 3", "E_BRAK_UPRAWNIEN"}, L"E_BRAK_UPRAWNIEN"},
        {"exception on the last line",
         {"unsuccessful execution", "exception 3"},
         L"unsuccessful execution\nexception 3"},
        {"exception followed by a comma",
         {"exception, not raised", "E_X", "message"},
         L"exception, not raised\nE_X\nmessage"},
        {"message begins with At trigger",
         {"exception 3", "E_X", "At trigger 'T' line: 1, col: 1", "after"},
         L"At trigger 'T' line: 1, col: 1\nafter"},
        {"recorded: add-user of an existing user",
         {"An error occurred while attempting to add the user.",
          "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"PLG$SRP\"",
          "Problematic key value is (\"PLG$USER_NAME\" = 'ADMINISTRATOR')"},
         L"An error occurred while attempting to add the user.\n"
         L"violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"PLG$SRP\"\n"
         L"Problematic key value is (\"PLG$USER_NAME\" = 'ADMINISTRATOR')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lasts for the whole test, so it is emptied for the count of one box to hold
        // in each case.
        boxes.boxes.clear();
        const ErrorStatus status(c.lines);
        EXPECT_EQ(fb_report_status(L"isc_service_query", status.words), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.shown);
        EXPECT_EQ(boxes.boxes[0].caption, L"Firebird: isc_service_query");
    }
}

TEST_F(StatusReport, TheBoxIsUnownedAndCaptionedWithTheFailedCall)
{
    const ErrorStatus status({"Your user name and password are not defined. Ask your database administrator to set "
                              "up a Firebird login."});
    EXPECT_EQ(fb_report_status(L"isc_service_attach", status.words), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, L"Firebird: isc_service_attach");
    EXPECT_EQ(boxes.boxes[0].text, L"Your user name and password are not defined. Ask your database administrator to "
                                   L"set up a Firebird login.");
    // MB_TASKMODAL makes a box without an owner block the calling thread's other top-level
    // windows, so the style and the null owner belong together.
    EXPECT_EQ(boxes.boxes[0].style, UINT(MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONWARNING | MB_OK));
    EXPECT_EQ(boxes.boxes[0].owner, nullptr);
    EXPECT_FALSE(boxes.boxes[0].ansi);
}

TEST_F(StatusReport, AnErrorWithoutLinesShowsAnEmptyBox)
{
    const ErrorStatus status({});
    EXPECT_EQ(fb_report_status(L"isc_service_start", status.words), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L"");
    // One request for text is enough to learn that there is none; the error is still reported,
    // with an empty box and a return of 0.
    EXPECT_EQ(session.count("fb_interpret"), 1);
}

} // namespace
