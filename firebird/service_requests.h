// The byte layouts sent to the service manager, built from ANSI texts. Each
// builder returns whether everything fit; a buffer that did not fit must
// not be sent.
#pragma once

#include "firebird/service_buffer.h"

// The service name ("<host>service_mgr") and the attach buffer.
template <size_t Capacity>
struct ServiceLogin {
    char service_name[256];
    ServiceBuffer<Capacity> spb;
};

// Version 2, then the user name (28) and the password (29), one-byte lengths.
template <size_t Capacity>
bool build_login(ServiceLogin<Capacity>& login, const char* host, const char* user, const char* password);

// Display-user action (7) for one user name (7), two-byte length.
bool build_display_user_request(ServiceBuffer<1024>& request, const char* user_name);

// Add-user action (4) and the items 7 user name, 8 password, 10 first name,
// 11 middle name ("<a>;<b>", or empty when both parts are; formatted into 100
// bytes), 12 last name -- each present, with a two-byte length.
bool build_add_user_request(ServiceBuffer<256>& request, const char* user_name, const char* password,
                            const char* first_name, const char* middle_name_a, const char* middle_name_b,
                            const char* last_name);
