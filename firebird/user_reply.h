// Reading the service manager's answer to the display-user query.
#pragma once

#include <cstddef>

#include "support/my_array.h"

// Appends to users (element size sizeof(ServerUser)) one record each time
// all four names of a user -- user name, first name, middle name, last name,
// in any order -- have arrived. A reply that does not begin with tag 68
// holds no user. Otherwise the items are read within the length that the
// reply declares after its tag, and the end tag must follow them inside the
// `size` bytes of the buffer. True for a reply read so to its end; false,
// with users empty, for a malformed one: a declared length that leaves no
// end tag in the buffer, an item cut short by the declared length, a tag
// other than the user items, a name that comes again before its user is
// complete, or a user left without all four names. Texts are cut at 63
// bytes (middle-name parts at 31 bytes each) before conversion and at 31
// characters in the record. Needs fb_client_api.isc_vax_integer.
bool parse_user_reply(const unsigned char* reply, size_t size, MyArray& users);
