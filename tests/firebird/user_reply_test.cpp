#include "firebird/user_reply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fb_double_session.h"
#include "firebird/server_user.h"
#include "firebird/service_requests.h"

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
        base_ = static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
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

std::vector<unsigned char> user_items()
{
    return {68, 0,   0,   7,   1,   0,   'A', 10, 1, 0,
            'B', 11, 0,   0,   12,  1,   0,   'C'};
}

TEST(UserReply, ParsingStopsAtTheReplyEndWhateverTheLastItemClaims)
{
    FbDoubleSession session; // binds isc_vax_integer
    ASSERT_NE(session.module(), nullptr);
    struct Case {
        const char* name;
        std::vector<unsigned char> tail;
    };
    const Case cases[] = {
        {"no end tag", {}},
        {"an id cut short", {5, 1, 2}},
        {"a tag without its length", {7}},
        {"half a length", {10, 3}},
        {"a length past the end", {7, 0xFF, 0xFF, 'X', 'Y'}},
        {"a middle name past the end", {11, 0x40, 0x00, 'M', ';', 'N'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = user_items();
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        GuardedReply reply(bytes);
        ASSERT_TRUE(reply.ready());
        MyArray users;
        users.element_size = sizeof(ServerUser);
        parse_user_reply(reply.data(), reply.size(), users);
        ASSERT_EQ(my_count(users), 1u);
        EXPECT_STREQ(users.as<ServerUser>()[0].user_name, L"A");
        EXPECT_STREQ(users.as<ServerUser>()[0].last_name, L"C");
    }
}

TEST(UserReply, AnEmptyOrForeignReplyHoldsNoUser)
{
    FbDoubleSession session;
    ASSERT_NE(session.module(), nullptr);
    for (const std::vector<unsigned char>& bytes : {std::vector<unsigned char>{68}, std::vector<unsigned char>{1},
                                                    std::vector<unsigned char>{0x45, 0, 0, 7, 1, 0, 'A'}}) {
        GuardedReply reply(bytes);
        ASSERT_TRUE(reply.ready());
        MyArray users;
        users.element_size = sizeof(ServerUser);
        parse_user_reply(reply.data(), reply.size(), users);
        EXPECT_EQ(my_count(users), 0u);
    }
}

TEST(UserReply, TheAdminFlagIsAFourByteNumberAndAnyOtherUnknownTagIsMalformed)
{
    FbDoubleSession session;
    ASSERT_NE(session.module(), nullptr);
    // The admin flag 1 starts with the end tag's byte: read as one byte, it
    // would end the reply before the last name.
    const std::vector<unsigned char> flagged = {68, 0, 0, 7, 1, 0, 'A', 10, 1, 0, 'B', 11, 0, 0,
                                                13, 1, 0, 0, 0, 12, 1, 0, 'C', 1};
    {
        GuardedReply reply(flagged);
        ASSERT_TRUE(reply.ready());
        MyArray users;
        users.element_size = sizeof(ServerUser);
        EXPECT_EQ(parse_user_reply(reply.data(), reply.size(), users), 1);
        ASSERT_EQ(my_count(users), 1u);
        EXPECT_STREQ(users.as<ServerUser>()[0].last_name, L"C");
        my_free(users);
    }
    for (const unsigned char unknown : {0, 2, 9, 14, 68, 255}) {
        SCOPED_TRACE(int(unknown));
        std::vector<unsigned char> bytes = user_items(); // one whole user before the unknown tag
        bytes.insert(bytes.end(), {unknown, 5, 0, 0, 0, 0, 1});
        GuardedReply reply(bytes);
        ASSERT_TRUE(reply.ready());
        MyArray users;
        users.element_size = sizeof(ServerUser);
        EXPECT_EQ(parse_user_reply(reply.data(), reply.size(), users), 0);
        EXPECT_EQ(my_count(users), 0u);
    }
}

std::string request_text(const ServiceBuffer<256>& request)
{
    return std::string(request.data(), request.size());
}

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
