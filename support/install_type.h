// The three kinds of installation. Free of Windows headers, so that the
// host-side payload packer can read the payload catalogue too.
#pragma once

enum InstallType : int {
    INSTALL_TEST = 1,    // single-user test version on the embedded server
    INSTALL_SERVER = 2,  // application and database server
    INSTALL_CLIENT = 3,  // client workstation
};

// The dialog's combo rows, in order: row 0 is the server kind.
inline constexpr InstallType install_type_by_row[] = {INSTALL_SERVER, INSTALL_CLIENT, INSTALL_TEST};
