/*
 * Carries one request and its reply over a fresh loopback connection. bridge_request puts the
 * token before the request's bytes and hands the payload to bridge_send, which frames it, sends it
 * and reads back a four-byte length and then that many bytes. Port and token are read from the
 * environment on each call.
 */
#include "bridge_transport.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>

namespace {

// Closes the socket on every way out of bridge_send; copying is barred so that it is closed only
// once.
struct Socket {
    SOCKET handle = INVALID_SOCKET;
    Socket() = default;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket()
    {
        if (handle != INVALID_SOCKET)
            closesocket(handle);
    }
};

bool winsock_ready()
{
    // The static runs WSAStartup once per process, and later calls reuse its result, a failure
    // included.
    static const bool ready = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}

std::string environment_text(const char* name)
{
    char value[128] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // When the buffer is too small the call returns the size needed, so a value of 128 characters
    // or more counts as empty, as does a missing one.
    return length < sizeof value ? std::string(value, length) : std::string();
}

unsigned short helper_port()
{
    // Text that is no number gives 0, which, like a port out of range, means there is no helper to
    // call.
    const long port = std::strtol(environment_text(bridge::port_variable).c_str(), nullptr, 10);
    return port > 0 && port < 65536 ? static_cast<unsigned short>(port) : 0;
}

bool send_all(SOCKET socket, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // One send may take only part of the bytes, so the loop goes on from where it stopped.
        const int put = send(socket, bytes.data() + sent, int(bytes.size() - sent), 0);
        if (put <= 0)
            return false;
        sent += size_t(put);
    }
    return true;
}

bool receive_all(SOCKET socket, char* data, size_t size)
{
    while (size > 0) {
        const int got = recv(socket, data, int(size), 0);
        // A result of 0 means the peer closed the connection before all the bytes came.
        if (got <= 0)
            return false;
        data += got;
        size -= size_t(got);
    }
    return true;
}

} // namespace

std::string bridge_token_field()
{
    bridge::Writer token;
    // Written with its length first: "abc" becomes 03 00 00 00 61 62 63.
    token.text(environment_text(bridge::token_variable));
    return token.bytes();
}

bool bridge_request(const bridge::Writer& request, std::string& reply)
{
    return bridge_send(bridge_token_field() + request.bytes(), reply);
}

bool bridge_send(const std::string& payload, std::string& reply)
{
    const unsigned short port = helper_port();
    if (!port || !winsock_ready())
        return false;
    Socket connection;
    connection.handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (connection.handle == INVALID_SOCKET)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(connection.handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !send_all(connection.handle, bridge::frame(payload)))
        return false;
    unsigned char header[4];
    if (!receive_all(connection.handle, reinterpret_cast<char*>(header), sizeof header))
        return false;
    const uint32_t length = bridge::frame_length(header);
    // Checked before the reply is allocated, so a broken header cannot demand a huge buffer.
    if (length > bridge::max_frame)
        return false;
    reply.assign(length, '\0');
    return receive_all(connection.handle, reply.data(), length);
}
