// The byte codes of Firebird's Services API that the installer speaks: the
// attach parameters, the two user actions and their items, and the reply tags.
#pragma once

namespace service_code {

constexpr unsigned char isc_spb_version = 2;
constexpr unsigned char isc_spb_current_version = 2;
constexpr unsigned char isc_spb_user_name = 28;
constexpr unsigned char isc_spb_password = 29;

constexpr unsigned char isc_action_svc_add_user = 4;
constexpr unsigned char isc_action_svc_display_user = 7;

constexpr unsigned char isc_spb_sec_userid = 5;
constexpr unsigned char isc_spb_sec_groupid = 6;
constexpr unsigned char isc_spb_sec_username = 7;
constexpr unsigned char isc_spb_sec_password = 8;
constexpr unsigned char isc_spb_sec_firstname = 10;
constexpr unsigned char isc_spb_sec_middlename = 11;
constexpr unsigned char isc_spb_sec_lastname = 12;
constexpr unsigned char isc_spb_sec_admin = 13;

constexpr unsigned char isc_info_end = 1;
constexpr unsigned char isc_info_svc_get_users = 68;

} // namespace service_code
