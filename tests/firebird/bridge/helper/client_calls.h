// The client library's calls that the bridge forwards, made on the system's
// libfbclient against the private server. Every call is written to the log:
// the bytes that went out and came back and the lines of any error, as the
// test run's record of what the real server answers.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "../bridge_wire.h"
#include "fbclient.h"
#include "private_server.h"

class ClientCalls {
public:
    ClientCalls(const FbClient& client, const PrivateServer& server, std::FILE* log)
        : client_(client), server_(server), log_(log)
    {
    }

    // Answers one request of a client-library call into `reply`. A request
    // whose lengths would make the library read past the bytes that came is
    // refused before it reaches the library.
    enum class Served { answered, refused, not_mine };
    Served serve(bridge::Op op, bridge::Reader& in, bridge::Writer& reply);

private:
    bool service_attach(bridge::Reader& in, bridge::Writer& reply);
    bool service_detach(bridge::Reader& in, bridge::Writer& reply);
    bool service_start(bridge::Reader& in, bridge::Writer& reply);
    bool service_query(bridge::Reader& in, bridge::Writer& reply);
    bool interpret(bridge::Reader& in, bridge::Writer& reply);
    bool sqlcode(bridge::Reader& in, bridge::Writer& reply);
    bool vax_integer(bridge::Reader& in, bridge::Writer& reply);

    // The library's handle for the number the caller holds, and back. The
    // caller sees small numbers of ours; 0 stays 0.
    FbApiHandle library_handle(unsigned int ours) const;
    unsigned int our_handle(FbApiHandle library);
    void answer(bridge::Writer& reply, const IscStatus* status, bool handle_given, FbApiHandle handle,
                IscStatus result, const std::string& what);

    const FbClient& client_;
    const PrivateServer& server_;
    std::FILE* log_;
    std::map<unsigned int, FbApiHandle> handles_;
    unsigned int next_handle_ = 1;
};
