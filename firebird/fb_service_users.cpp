#include "firebird/fb_service_users.h"

#include "build_settings.h"
#include "firebird/fb_client_api.h"
#include "firebird/fb_status.h"
#include "firebird/service_buffer.h"
#include "firebird/user_reply.h"
#include "shell/installer_state.h"
#include "shell/message_box.h"
#include "support/format.h"
#include "support/text.h"

namespace {

constexpr const wchar_t* sysdba_password = L"" VELKARIS_SYSDBA_PASSWORD_TEXT;
constexpr const wchar_t* administrator_password = L"" VELKARIS_ADMINISTRATOR_PASSWORD_TEXT;
// Both go into 256-byte buffers beside a few short items; the ANSI form of a
// text never has more bytes than its UTF-8 source.
static_assert(sizeof(VELKARIS_SYSDBA_PASSWORD_TEXT) - 1 <= 200, "the SYSDBA password is too long for the attach buffer");
static_assert(sizeof(VELKARIS_ADMINISTRATOR_PASSWORD_TEXT) - 1 <= 60,
              "the ADMINISTRATOR password is too long for the add-user request");

constexpr const wchar_t* server_host = L"localhost:";
constexpr const wchar_t* sysdba_user = L"SYSDBA";
constexpr const wchar_t* looked_up_user = L"ADMINISTRATOR";

constexpr unsigned char isc_spb_version = 2;
constexpr unsigned char isc_spb_current_version = 2;
constexpr unsigned char isc_spb_user_name = 28;
constexpr unsigned char isc_spb_password = 29;
constexpr unsigned char isc_action_svc_add_user = 4;
constexpr unsigned char isc_action_svc_display_user = 7;
constexpr unsigned char isc_spb_sec_username = 7;
constexpr unsigned char isc_spb_sec_password = 8;
constexpr unsigned char isc_spb_sec_firstname = 10;
constexpr unsigned char isc_spb_sec_middlename = 11;
constexpr unsigned char isc_spb_sec_lastname = 12;
constexpr char isc_info_svc_get_users = 68;

constexpr unsigned short reply_size = 32768;

// The service name and the attach buffer of both operations.
template <size_t Capacity>
struct ServiceLogin {
    char service_name[256];
    ServiceBuffer<Capacity> spb;
};

template <size_t Capacity>
int build_login(ServiceLogin<Capacity>& login, const char* host, const char* user, const char* password)
{
    if (!format_text(login.service_name, "%hsservice_mgr", host))
        return 0;
    login.spb.put_byte(isc_spb_version);
    login.spb.put_byte(isc_spb_current_version);
    login.spb.put_text_short(isc_spb_user_name, user);
    login.spb.put_text_short(isc_spb_password, password);
    return login.spb.fits();
}

template <size_t Capacity>
int attach(const ServiceLogin<Capacity>& login, FbHandle& service, IscStatusVector& status, int report)
{
    service = 0;
    fb_client_api.isc_service_attach(status, 0, login.service_name, &service, login.spb.size(), login.spb.data());
    if (report)
        fb_report_status(L"isc_service_attach", status);
    return !fb_status_has_error(status);
}

void detach(FbHandle& service)
{
    IscStatusVector status = {};
    fb_client_api.isc_service_detach(status, &service);
}

// A failed conversion counts as the empty text.
const char* ansi_or_empty(MyArray& array, const wchar_t* text)
{
    const char* converted = to_ansi(array, text);
    return converted ? converted : "";
}

} // namespace

int fb_find_users(MyArray& users, int report)
{
    my_free(users);
    users.element_size = sizeof(ServerUser);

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
    request.put_byte(isc_action_svc_display_user);
    request.put_text_long(isc_spb_sec_username, looked_up_a);
    if (!build_login(login, host_a, user_a, password_a) || !request.fits())
        return 0;

    IscStatusVector status = {};
    FbHandle service = 0;
    if (!attach(login, service, status, report))
        return 0;

    fb_client_api.isc_service_start(status, &service, nullptr, request.size(), request.data());
    if (report)
        fb_report_status(L"isc_service_start", status);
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

    parse_user_reply(reply.as<unsigned char>(), reply_size, users);
    detach(service);
    return 1;
}

int fb_add_user(const ServerUser& user)
{
    MyArray host, sysdba, sysdba_pw;
    const char* host_a = to_ansi(host, server_host);
    const char* sysdba_a = to_ansi(sysdba, sysdba_user);
    const char* sysdba_pw_a = to_ansi(sysdba_pw, sysdba_password);
    if (!host_a || !sysdba_a || !sysdba_pw_a)
        return 0;

    MyArray name, password, first, last, middle_a, middle_b;
    const char* name_a = ansi_or_empty(name, user.user_name);
    const char* password_a = ansi_or_empty(password, administrator_password);
    const char* first_a = ansi_or_empty(first, user.first_name);
    const char* last_a = ansi_or_empty(last, user.last_name);
    const char* middle_a_a = ansi_or_empty(middle_a, user.middle_name_a);
    const char* middle_b_a = ansi_or_empty(middle_b, user.middle_name_b);

    char middle_name[100] = "";
    const bool has_middle_name = middle_a_a[0] || middle_b_a[0];
    const bool middle_fits = !has_middle_name || format_text(middle_name, "%hs;%hs", middle_a_a, middle_b_a);

    ServiceBuffer<256> request;
    request.put_byte(isc_action_svc_add_user);
    request.put_text_long(isc_spb_sec_username, name_a);
    request.put_text_long(isc_spb_sec_password, password_a);
    request.put_text_long(isc_spb_sec_firstname, first_a);
    request.put_text_long(isc_spb_sec_middlename, middle_name);
    request.put_text_long(isc_spb_sec_lastname, last_a);
    if (!middle_fits || !request.fits()) {
        message_box_w(nullptr, L"Dane użytkownika serwera są zbyt długie, aby przekazać je do serwera Firebird ...",
                      L"UWAGA", unowned_warning_style);
        return 0;
    }

    ServiceLogin<256> login;
    if (!build_login(login, host_a, sysdba_a, sysdba_pw_a))
        return 0;

    IscStatusVector status = {};
    FbHandle service = 0;
    if (!attach(login, service, status, 1))
        return 0;

    fb_client_api.isc_service_start(status, &service, nullptr, request.size(), request.data());
    fb_report_status(L"isc_service_start", status);
    detach(service);
    return !fb_status_has_error(status);
}
