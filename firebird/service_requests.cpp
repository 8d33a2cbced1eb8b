/*
 * Turns ANSI texts into the login and the two user requests by appending to a ServiceBuffer. The
 * builders append without clearing, so each needs a freshly constructed buffer. Overflow stays
 * marked once set, which is why a single fits() at the end covers all the puts before it.
 */
#include "firebird/service_requests.h"

#include "firebird/service_codes.h"
#include "support/format.h"

namespace {

using namespace service_code;

} // namespace

template <size_t Capacity>
bool build_login(ServiceLogin<Capacity>& login, const char* host, const char* user, const char* password)
{
    if (!format_text(login.service_name, "%hsservice_mgr", host))
        return false;
    login.spb.put_byte(isc_spb_version);
    login.spb.put_byte(isc_spb_current_version);
    login.spb.put_text_short(isc_spb_user_name, user);
    login.spb.put_text_short(isc_spb_password, password);
    return login.spb.fits();
}

// The template body is visible only in this source file, so a login of another capacity needs its
// own line here to link.
template bool build_login(ServiceLogin<1024>&, const char*, const char*, const char*);
template bool build_login(ServiceLogin<256>&, const char*, const char*, const char*);

// For ADMINISTRATOR the request is 17 bytes: 7, 7, 13, 0 and the 13 letters.
bool build_display_user_request(ServiceBuffer<1024>& request, const char* user_name)
{
    request.put_byte(isc_action_svc_display_user);
    request.put_text_long(isc_spb_sec_username, user_name);
    return request.fits();
}

bool build_add_user_request(ServiceBuffer<256>& request, const char* user_name, const char* password,
                            const char* first_name, const char* middle_name_a, const char* middle_name_b,
                            const char* last_name)
{
    // Two parts of 31 one-byte characters need 64 bytes with the semicolon and the terminator.
    char middle_name[100] = "";
    if ((middle_name_a[0] || middle_name_b[0]) && !format_text(middle_name, "%hs;%hs", middle_name_a, middle_name_b))
        return false;
    request.put_byte(isc_action_svc_add_user);
    request.put_text_long(isc_spb_sec_username, user_name);
    request.put_text_long(isc_spb_sec_password, password);
    request.put_text_long(isc_spb_sec_firstname, first_name);
    request.put_text_long(isc_spb_sec_middlename, middle_name);
    request.put_text_long(isc_spb_sec_lastname, last_name);
    return request.fits();
}
