// The service manager's reply to the display-user query, as the server
// might send it.
#include <cstdint>
#include <cstdlib>
#include <cwchar>

#include "firebird/fb_client_api.h"
#include "firebird/server_user.h"
#include "firebird/user_reply.h"

// The table the client loader fills; here the one entry the reader calls.
FbClientApi fb_client_api;

namespace {

// The client's own rule: little-endian, the last byte carrying the sign;
// 0 for no bytes or more than four.
IscLong vax_integer(const char* bytes, short length)
{
    if (!bytes || length <= 0 || length > 4)
        return 0;
    uint32_t value = 0;
    for (short i = 0; i < length - 1; ++i)
        value |= uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    value |= uint32_t(int32_t(static_cast<signed char>(bytes[length - 1]))) << (8 * (length - 1));
    return IscLong(value);
}

void check_field(const wchar_t (&field)[server_user_field_length])
{
    if (wmemchr(field, 0, server_user_field_length) == nullptr)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fb_client_api.isc_vax_integer = vax_integer;
    MyArray users;
    users.element_size = sizeof(ServerUser);
    const bool whole = parse_user_reply(data, size, users);
    if (!whole && users.byte_size != 0)
        std::abort();
    for (uint32_t i = 0; i < my_count(users); ++i) {
        const ServerUser& user = users.as<ServerUser>()[i];
        check_field(user.user_name);
        check_field(user.first_name);
        check_field(user.last_name);
        check_field(user.middle_name_a);
        check_field(user.middle_name_b);
    }
    return 0;
}
