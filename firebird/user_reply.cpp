#include "firebird/user_reply.h"

#include <cstring>
#include <cwchar>

#include "firebird/fb_client_api.h"
#include "firebird/server_user.h"
#include "firebird/service_codes.h"
#include "support/text.h"

namespace {

using namespace service_code;

constexpr size_t text_buffer_size = 64;
constexpr size_t middle_part_buffer_size = 32;

// Copies at most `count` bytes of `from` into the zeroed buffer, stopping at
// an embedded zero; the buffer keeps room for its terminator.
template <size_t Size>
void copy_text(char (&buffer)[Size], const unsigned char* from, size_t count)
{
    std::memset(buffer, 0, Size);
    for (size_t i = 0; i < count && i < Size - 1 && from[i]; ++i)
        buffer[i] = char(from[i]);
}

// The converted text, cut at 31 characters, with zeros after it; empty text
// (or a failed conversion) leaves the field empty.
void set_field(wchar_t (&field)[server_user_field_length], const char* text)
{
    wmemset(field, 0, server_user_field_length);
    if (!text[0])
        return;
    MyArray converted;
    const wchar_t* wide = to_wide(converted, text);
    if (wide)
        wcsncpy(field, wide, server_user_field_length - 1);
}

void set_middle_name(ServerUser& user, const char* text)
{
    char part_a[middle_part_buffer_size];
    char part_b[middle_part_buffer_size];
    const char* semicolon = std::strchr(text, ';');
    const size_t length_a = semicolon ? size_t(semicolon - text) : std::strlen(text);
    copy_text(part_a, reinterpret_cast<const unsigned char*>(text), length_a);
    copy_text(part_b, reinterpret_cast<const unsigned char*>(semicolon ? semicolon + 1 : ""), text_buffer_size);
    set_field(user.middle_name_a, part_a);
    set_field(user.middle_name_b, part_b);
}

} // namespace

int parse_user_reply(const unsigned char* reply, size_t size, MyArray& users)
{
    if (size < 1 || reply[0] != isc_info_svc_get_users)
        return 1;

    ServerUser user = {};
    bool user_name_seen = false, first_name_seen = false, middle_name_seen = false, last_name_seen = false;
    size_t position = 3;
    while (position < size && reply[position] != isc_info_end) {
        const unsigned char tag = reply[position++];
        switch (tag) {
        case isc_spb_sec_userid:
        case isc_spb_sec_groupid:
        case isc_spb_sec_admin:
            position += 4;
            break;
        case isc_spb_sec_username:
        case isc_spb_sec_firstname:
        case isc_spb_sec_middlename:
        case isc_spb_sec_lastname: {
            if (size - position < 2) {
                position = size;
                break;
            }
            const size_t length = size_t(fb_client_api.isc_vax_integer(
                                             reinterpret_cast<const char*>(reply + position), 2)) & 0xFFFF;
            position += 2;
            const size_t available = length < size - position ? length : size - position;
            char text[text_buffer_size];
            copy_text(text, reply + position, available);
            position += available;

            if (tag == isc_spb_sec_username) {
                set_field(user.user_name, text);
                user_name_seen = true;
            } else if (tag == isc_spb_sec_firstname) {
                set_field(user.first_name, text);
                first_name_seen = true;
            } else if (tag == isc_spb_sec_lastname) {
                set_field(user.last_name, text);
                last_name_seen = true;
            } else {
                set_middle_name(user, text);
                middle_name_seen = true;
            }
            break;
        }
        default:
            // Without its length the rest cannot be read: guessing would
            // take a value's bytes for tags.
            my_free(users);
            return 0;
        }
        if (user_name_seen && first_name_seen && middle_name_seen && last_name_seen) {
            my_append(users, &user, 1);
            user_name_seen = first_name_seen = middle_name_seen = last_name_seen = false;
        }
    }
    return 1;
}
