// Security users of the local Firebird server, through its service manager
// ("localhost:service_mgr"), attached as SYSDBA with the build's SYSDBA
// password. Each call attaches, starts one action and detaches; nothing
// outlives it. fb_client_api must be bound.
#pragma once

#include "firebird/fb_client_api.h"
#include "firebird/server_user.h"
#include "support/my_array.h"

// Lists the user "ADMINISTRATOR" (display-user action, query item 68).
// users is reset to an empty array of ServerUser and receives every user of
// the reply; the caller owns it. Returns 1 when the query succeeded and its
// reply was read whole (empty users: no such user), 0 on any failure, a
// reply that cannot be read whole included (users empty).
// Firebird errors are shown (fb_report_status) only when report is
// fb_errors_shown; nothing else is shown here besides the array layer's
// out-of-memory boxes.
int fb_find_users(MyArray& users, int report);

// Creates `user` with the build's ADMINISTRATOR password (add-user action;
// the middle name goes as "<middle_name_a>;<middle_name_b>", or empty when
// both parts are). Returns 1 when the action was started without error, else
// 0. Firebird errors are always shown. A request that would not fit its
// 256 bytes is refused before the server is contacted, with the box "Dane
// użytkownika serwera są zbyt długie, aby przekazać je do serwera Firebird
// ..." (no owner, caption "UWAGA").
int fb_add_user(const ServerUser& user);
