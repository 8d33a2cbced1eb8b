// The three kinds of installation. Free of Windows headers, so that the
// host-side payload packer can read the payload catalogue too.
#pragma once

enum InstallType : int {
    INSTALL_TEST = 1,   // single-user test version on the embedded server
    INSTALL_SERVER = 2, // application and database server
    INSTALL_CLIENT = 3, // client workstation
};
