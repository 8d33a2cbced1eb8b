/*
 * Runs short sessions with the local service manager, one to look up a user and one to create one.
 * Both convert their texts to ANSI and build the login and the request in full before attaching,
 * then start the action and detach. The lookup also queries the result and has parse_user_reply
 * turn it into ServerUser records. Once attach has succeeded, every path out goes through detach,
 * so no session is left open.
 */
#include "firebird/fb_service_users.h"

#include <cwchar>

#include "build_settings.h"
#include "firebird/fb_client_api.h"
#include "firebird/fb_status.h"
#include "firebird/service_codes.h"
#include "firebird/service_requests.h"
#include "firebird/user_reply.h"
#include "support/message_box.h"
#include "support/text.h"

namespace {

using namespace service_code;

constexpr const wchar_t* sysdba_password = L"" VELKARIS_SYSDBA_PASSWORD_TEXT;
constexpr const wchar_t* administrator_password = L"" VELKARIS_ADMINISTRATOR_PASSWORD_TEXT;
// Both go into 256-byte buffers beside a few short items; the ANSI form of a
// text never has more bytes than its UTF-8 source.
static_assert(sizeof(VELKARIS_SYSDBA_PASSWORD_TEXT) - 1 <= 200,
              "the SYSDBA password is too long for the attach buffer");
static_assert(sizeof(VELKARIS_ADMINISTRATOR_PASSWORD_TEXT) - 1 <= 60,
              "the ADMINISTRATOR password is too long for the add-user request");

constexpr const wchar_t* server_host = L"localhost:";
constexpr const wchar_t* sysdba_user = L"SYSDBA";
constexpr const wchar_t* looked_up_user = L"ADMINISTRATOR";
// Passed to isc_service_query as an unsigned short, so it cannot go above 65535.
constexpr unsigned short reply_size = 32768;

// The handle must be zero before the attach call. Success is judged from the status vector,
// whether or not the error is shown, and only then does the caller have a session to detach.
template <size_t Capacity>
bool attach(const ServiceLogin<Capacity>& login, FbHandle& service, IscStatusVector& status, int report)
{
    service = 0;
    fb_client_api.isc_service_attach(status, 0, login.service_name, &service, login.spb.size(), login.spb.data());
    if (report)
        fb_report_status(L"isc_service_attach", status);
    return !fb_status_has_error(status);
}

// Uses a status vector of its own, because fb_add_user still tests the start call's status after
// detaching.
void detach(FbHandle& service)
{
    IscStatusVector status = {};
    fb_client_api.isc_service_detach(status, &service);
}

// A field of the record, read no further than its 32 characters; a failed
// conversion counts as the empty text.
const char* field_to_ansi(MyArray& array, const wchar_t (&field)[server_user_field_length])
{
    // One character longer than the field, so a field filled with 32 characters and no zero still
    // ends in one.
    wchar_t terminated[server_user_field_length + 1] = {};
    wmemcpy(terminated, field, server_user_field_length);
    const char* converted = to_ansi(array, terminated);
    return converted ? converted : "";
}

} // namespace

int fb_find_users(MyArray& users, int report)
{
    // Done before the first early return, so that a failed lookup also leaves users empty.
    my_free(users);
    users.element_size = sizeof(ServerUser);

    // One array per text, since all four pointers are in use until the builders have copied the
    // bytes.
    MyArray host, user, password, looked_up;
    const char* host_a = to_ansi(host, server_host);
    const char* user_a = to_ansi(user, sysdba_user);
    const char* password_a = to_ansi(password, sysdba_password);
    const char* looked_up_a = to_ansi(looked_up, looked_up_user);
    if (!host_a || !user_a || !password_a || !looked_up_a)
        return 0;

    MyArray reply;
    if (!my_malloc(reply, reply_size, 1))
        return 0;

    ServiceLogin<1024> login;
    ServiceBuffer<1024> request;
    if (!build_login(login, host_a, user_a, password_a) || !build_display_user_request(request, looked_up_a))
        return 0;

    IscStatusVector status = {};
    FbHandle service = 0;
    if (!attach(login, service, status, report))
        return 0;

    fb_client_api.isc_service_start(status, &service, nullptr, request.size(), request.data());
    if (report)
        fb_report_status(L"isc_service_start", status);
    // The service is still attached when only the start failed, so it is detached before leaving.
    if (fb_status_has_error(status)) {
        detach(service);
        return 0;
    }

    const char query_items[] = {isc_info_svc_get_users};
    fb_client_api.isc_service_query(status, &service, nullptr, 0, nullptr, sizeof(query_items), query_items,
                                    reply_size, reply.as<char>());
    if (report)
        fb_report_status(L"isc_service_query", status);
    if (fb_status_has_error(status)) {
        detach(service);
        return 0;
    }

    // A reply that does not begin with isc_info_svc_get_users counts as readable with no users,
    // giving 1 and an empty array.
    const bool readable = parse_user_reply(reply.as<unsigned char>(), reply_size, users);
    detach(service);
    return readable;
}

int fb_add_user(const ServerUser& user)
{
    MyArray host, sysdba, sysdba_pw;
    const char* host_a = to_ansi(host, server_host);
    const char* sysdba_a = to_ansi(sysdba, sysdba_user);
    const char* sysdba_pw_a = to_ansi(sysdba_pw, sysdba_password);
    // A user is never created with an empty password in place of its own.
    MyArray password;
    const char* password_a = to_ansi(password, administrator_password);
    if (!host_a || !sysdba_a || !sysdba_pw_a || !password_a)
        return 0;

    // Built before the server is contacted, so that a request that cannot be
    // sent whole is refused without a half-done session.
    MyArray name, first, last, middle_a, middle_b;
    // The action byte and five items of 3 header bytes take 16 of the 256 bytes. At one byte per
    // character, a 60-byte password, three names of 31 and a middle name of 31+1+31 bring that to
    // 232, which fits; characters that take more ANSI bytes can overflow it.
    ServiceBuffer<256> request;
    if (!build_add_user_request(request, field_to_ansi(name, user.user_name), password_a,
                                field_to_ansi(first, user.first_name), field_to_ansi(middle_a, user.middle_name_a),
                                field_to_ansi(middle_b, user.middle_name_b), field_to_ansi(last, user.last_name))) {
        message_box_w(nullptr, L"Dane użytkownika serwera są zbyt długie, aby przekazać je do serwera Firebird ...",
                      L"UWAGA", unowned_warning_style);
        return 0;
    }

    // Two version bytes, 2+6 for SYSDBA and 2+200 for the longest password allowed make 212 bytes,
    // so 256 is enough here.
    ServiceLogin<256> login;
    if (!build_login(login, host_a, sysdba_a, sysdba_pw_a))
        return 0;

    IscStatusVector status = {};
    FbHandle service = 0;
    if (!attach(login, service, status, fb_errors_shown))
        return 0;

    fb_client_api.isc_service_start(status, &service, nullptr, request.size(), request.data());
    fb_report_status(L"isc_service_start", status);
    detach(service);
    return !fb_status_has_error(status);
}
