#include "firebird/user_reply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "common/harness/case_names.h"
#include "crafted_replies.h"
#include "fb_double_session.h"
#include "firebird/server_user.h"
#include "firebird/service_requests.h"
#include "recorded_replies.h"

namespace {

// A reply placed so that its last byte is the last readable one: the next
// page is inaccessible, so any read past the reply faults.
class GuardedReply {
public:
    explicit GuardedReply(const std::vector<unsigned char>& bytes) : size_(bytes.size())
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page_ = info.dwPageSize;
        base_ =
            static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD previous;
        if (base_)
            VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &previous);
        if (base_ && size_ <= page_)
            std::memcpy(data(), bytes.data(), size_);
    }
    ~GuardedReply()
    {
        if (base_)
            VirtualFree(base_, 0, MEM_RELEASE);
    }
    GuardedReply(const GuardedReply&) = delete;
    GuardedReply& operator=(const GuardedReply&) = delete;

    const unsigned char* data() const { return base_ + page_ - size_; }
    unsigned char* data() { return base_ + page_ - size_; }
    size_t size() const { return size_; }
    bool ready() const { return base_ && size_ <= page_; }

private:
    unsigned char* base_ = nullptr;
    size_t page_ = 0;
    size_t size_;
};

// One whole user: names A, B, an empty middle name and C.
const Bytes one_user = item(7, "A") + item(10, "B") + item(11, "") + item(12, "C");

struct ReplyRow {
    const char* name;
    Bytes reply; // the whole buffer: its last byte is the last readable one
    bool readable;
    std::vector<Names> users;
};

void PrintTo(const ReplyRow& row, std::ostream* out) { *out << row.name; }

class UserReply : public testing::TestWithParam<ReplyRow> {
protected:
    FbDoubleSession session; // binds isc_vax_integer
};

TEST_P(UserReply, IsReadWithinTheLengthItDeclares)
{
    ASSERT_NE(session.module(), nullptr);
    const ReplyRow& row = GetParam();
    GuardedReply reply(row.reply);
    ASSERT_TRUE(reply.ready());
    MyArray users;
    users.element_size = sizeof(ServerUser);
    EXPECT_EQ(parse_user_reply(reply.data(), reply.size(), users), row.readable);
    expect_names(users, row.users);
}

// Items with the length counted by hand, and no end tag.
Bytes declared(unsigned char low, unsigned char high, const Bytes& items) { return Bytes{68, low, high} + items; }

const ReplyRow reply_rows[] = {
    {"recorded no such user", reply_no_user, true, {}},
    {"recorded ADMINISTRATOR", reply_administrator, true, {{L"ADMINISTRATOR", L"", L"", L"", L""}}},
    {"recorded KOWALSKI", reply_kowalski, true, {{L"KOWALSKI", L"Jan", L"Maria", L"Anna", L"Kowalski"}}},
    {"bytes after the end tag are not read",
     reply_kowalski + Bytes{7, 0xFF, 0xFF},
     true,
     {{L"KOWALSKI", L"Jan", L"Maria", L"Anna", L"Kowalski"}}},
    // The admin flag 1 starts with the end tag's byte: read as one byte, it
    // would end the items before the last name.
    {"the admin flag is a four-byte number",
     users_reply(item(7, "A") + item(10, "B") + item(11, "") + Bytes{13, 1, 0, 0, 0} + item(12, "C")),
     true,
     {{L"A", L"B", L"", L"", L"C"}}},
    {"another tag than the users tag", Bytes{0x45, 0, 0} + one_user + Bytes{1}, true, {}},
    {"only the end tag", Bytes{1}, true, {}},

    {"no length after the users tag", Bytes{68}, false, {}},
    {"half a length", Bytes{68, 0}, false, {}},
    {"a declared length beyond the buffer", declared(0xFF, 0xFF, one_user + Bytes{1}), false, {}},
    // 4 + 4 + 3 + 4 = 15 bytes of items fill the buffer: no end tag.
    {"a declared length that leaves no end tag", declared(15, 0, one_user), false, {}},
    {"items followed by another tag than the end", declared(15, 0, one_user + Bytes{2}), false, {}},
    // 15 + 5 declared, then the end tag: the user name after the first user
    // claims 3 bytes, of which the declared length holds 2.
    {"an item longer than the declared length", declared(20, 0, one_user + Bytes{7, 3, 0, 'X', 'Y', 1}), false, {}},
    {"an item claiming more than the whole reply holds",
     declared(20, 0, one_user + Bytes{7, 0xFF, 0xFF, 'X', 'Y', 1}),
     false,
     {}},
    {"a length cut by the declared length", declared(17, 0, one_user + Bytes{10, 3, 1}), false, {}},
    {"an id cut by the declared length", declared(18, 0, one_user + Bytes{5, 0, 0, 1}), false, {}},
    {"a user without its last name",
     users_reply(item(7, "A") + item(10, "B") + item(11, "") + Bytes{5, 0, 0, 0, 0}),
     false,
     {}},
    {"a user cut off after its name", users_reply(one_user + item(7, "ADMINISTRATOR")), false, {}},
    {"a name again before its user is complete",
     users_reply(item(7, "A") + item(10, "B") + item(7, "D") + item(10, "E") + item(11, "") + item(12, "F")),
     false,
     {}},
    {"the end tag inside the declared items", users_reply(one_user + Bytes{1} + item(7, "D")), false, {}},
    {"an unknown tag", users_reply(one_user + Bytes{0x20} + item(7, "D")), false, {}},
    {"a tag without its length", users_reply(one_user + Bytes{7}), false, {}},
};

INSTANTIATE_TEST_SUITE_P(Replies, UserReply, testing::ValuesIn(reply_rows),
                         [](const testing::TestParamInfo<ReplyRow>& info) { return case_name(info.param.name); });

std::string request_text(const ServiceBuffer<256>& request) { return std::string(request.data(), request.size()); }

TEST(ServiceRequests, AnAddUserRequestThatWouldNotFitIsRefused)
{
    // Texts of double-byte code pages can take two bytes a character: 31
    // characters then make 62 bytes.
    const std::string part(62, 'x');
    const std::string name(31, 'N');
    {
        ServiceBuffer<256> request;
        EXPECT_EQ(build_add_user_request(request, name.c_str(), "lotus", part.c_str(), "", "", part.c_str()), 1);
        EXPECT_EQ(request.size(), 1 + 5 * 3 + 31 + 5 + 62 + 62);
    }
    {
        ServiceBuffer<256> request; // middle name "%s;%s" needs 125 of its 100 bytes
        EXPECT_EQ(build_add_user_request(request, name.c_str(), "lotus", "", part.c_str(), part.c_str(), ""), 0);
    }
    {
        // 1 + 15 + 62 + 5 + 62 + 63 + 62 = 270 bytes
        ServiceBuffer<256> request;
        EXPECT_EQ(build_add_user_request(request, part.c_str(), "lotus", part.c_str(), part.c_str(), "", part.c_str()),
                  0);
        EXPECT_FALSE(request.fits());
    }
    {
        // Exactly 256 bytes fit: 1 + 15 + 48 + 5 + 62 + 63 ("x...x;") + 62.
        const std::string rest(48, 'r');
        ServiceBuffer<256> request;
        EXPECT_EQ(build_add_user_request(request, rest.c_str(), "lotus", part.c_str(), part.c_str(), "", part.c_str()),
                  1);
        EXPECT_EQ(request.size(), 256);
        const std::string text = request_text(request);
        EXPECT_EQ(text.substr(0, 4), std::string("\x04\x07\x30\x00", 4));
        EXPECT_EQ(text.substr(256 - 65, 3), std::string("\x0C\x3E\x00", 3)) << "the last name comes last";
    }
}

TEST(ServiceRequests, TheLoginCarriesOneByteLengthsAndRefusesLongerTexts)
{
    ServiceLogin<1024> login;
    ASSERT_EQ(build_login(login, "localhost:", "SYSDBA", "pinecones"), 1);
    EXPECT_STREQ(login.service_name, "localhost:service_mgr");
    EXPECT_EQ(std::string(login.spb.data(), login.spb.size()), std::string("\x02\x02\x1C\x06SYSDBA\x1D\x09pinecones"));

    const std::string too_long(256, 'p');
    ServiceLogin<1024> refused;
    EXPECT_EQ(build_login(refused, "localhost:", "SYSDBA", too_long.c_str()), 0);
}

} // namespace
