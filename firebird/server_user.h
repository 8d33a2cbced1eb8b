// One security user of the Firebird server, as the service manager lists and
// creates it.
#pragma once

constexpr int server_user_field_length = 32; // wide characters, zero included

// Each field is zero-terminated, at most 31 characters, zero after the end.
// The server keeps the two middle-name parts as one value joined by ';'.
struct ServerUser {
    wchar_t user_name[server_user_field_length];
    wchar_t first_name[server_user_field_length];
    wchar_t last_name[server_user_field_length];
    wchar_t middle_name_a[server_user_field_length]; // before the first ';'
    wchar_t middle_name_b[server_user_field_length]; // after the first ';'
};
// 320 bytes where wchar_t is two bytes wide, as on Windows.
static_assert(sizeof(wchar_t) != 2 || sizeof(ServerUser) == 320);
