// Plays the server program (bin\fbserver.exe) of an instance that the tests
// lay down with the bridge: started by the stand-in guard, it has the
// host-side helper start the test run's Firebird server, as the real guard
// starts the real server, and ends at once without waiting for it to answer.
#include <windows.h>

#include <string>

#include "bridge_transport.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::start_server));
    request.u8(0); // the guard does not wait for the server
    std::string reply;
    if (!bridge_request(request, reply))
        return 1;
    bridge::Reader in(reply);
    const bool started = in.u8() != 0;
    return in.ok() && started ? 0 : 1;
}
