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

// The four names of the user being read, each a bit of `seen`.
constexpr unsigned user_name_seen = 1, first_name_seen = 2, middle_name_seen = 4, last_name_seen = 8;
constexpr unsigned all_names_seen = user_name_seen | first_name_seen | middle_name_seen | last_name_seen;

unsigned name_seen_by(unsigned char tag)
{
    switch (tag) {
    case isc_spb_sec_username:
        return user_name_seen;
    case isc_spb_sec_firstname:
        return first_name_seen;
    case isc_spb_sec_middlename:
        return middle_name_seen;
    case isc_spb_sec_lastname:
        return last_name_seen;
    default:
        return 0;
    }
}

size_t two_byte_length(const unsigned char* at)
{
    return size_t(fb_client_api.isc_vax_integer(reinterpret_cast<const char*>(at), 2)) & 0xFFFF;
}

// The items from `position` to `end`, each whole inside that span. A user
// whose names stop short, or whose name comes twice, may be a cut reply or
// two users run together: read either way it could hide ADMINISTRATOR and
// so lead to an attempt to add a user that exists.
bool read_items(const unsigned char* reply, size_t position, size_t end, MyArray& users)
{
    ServerUser user = {};
    unsigned seen = 0;
    while (position < end) {
        const unsigned char tag = reply[position++];
        if (tag == isc_spb_sec_userid || tag == isc_spb_sec_groupid || tag == isc_spb_sec_admin) {
            if (end - position < 4)
                return false;
            position += 4;
            continue;
        }
        // Any other tag says nothing of how long its value is: guessing
        // would take a value's bytes for tags.
        const unsigned name = name_seen_by(tag);
        if (!name || (seen & name) || end - position < 2)
            return false;
        const size_t length = two_byte_length(reply + position);
        position += 2;
        if (length > end - position)
            return false;
        char text[text_buffer_size];
        copy_text(text, reply + position, length);
        position += length;

        if (name == user_name_seen)
            set_field(user.user_name, text);
        else if (name == first_name_seen)
            set_field(user.first_name, text);
        else if (name == last_name_seen)
            set_field(user.last_name, text);
        else
            set_middle_name(user, text);
        seen |= name;
        if (seen == all_names_seen) {
            if (!my_append(users, &user, 1))
                return false;
            seen = 0;
        }
    }
    return seen == 0;
}

} // namespace

bool parse_user_reply(const unsigned char* reply, size_t size, MyArray& users)
{
    if (size < 1 || reply[0] != isc_info_svc_get_users)
        return true;
    // The declared length counts the items; the end tag follows them.
    constexpr size_t items_start = 3;
    if (size >= items_start) {
        const size_t items_end = items_start + two_byte_length(reply + 1);
        if (items_end < size && reply[items_end] == isc_info_end && read_items(reply, items_start, items_end, users))
            return true;
    }
    my_realloc(users, 0);
    return false;
}
