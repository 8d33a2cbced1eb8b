// Reading the service manager's answer to the display-user query.
#pragma once

#include <cstddef>

#include "support/my_array.h"

// Returns 1 for a reply read to its end, 0 for a malformed one: a tag it does
// not know ends the parse and leaves users empty. Appends to users (element size sizeof(ServerUser)) one record each time
// all four names of a user -- user name, first name, middle name, last name,
// in any order -- have arrived. A reply that does not begin with tag 68 holds
// no user. Reading stops at the end tag or at the end of the reply buffer,
// whichever comes first: a length that reaches past the buffer takes only the
// bytes up to its end. Texts are cut at 63 bytes (middle-name parts at 31
// bytes each) before conversion and at 31 characters in the record.
// Needs fb_client_api.isc_vax_integer.
int parse_user_reply(const unsigned char* reply, size_t size, MyArray& users);
