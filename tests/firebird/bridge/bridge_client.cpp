// The tests' bridge client library: an fbclient.dll whose calls the
// installer makes are each forwarded, with their bytes unchanged, to the
// host-side helper, which makes the same call on the system's own Firebird
// client library against the test run's server and sends back what it gave:
// the status vector, the handle, the reply buffer, fb_interpret's lines,
// isc_sqlcode's and isc_vax_integer's results. Its exports are chosen by a
// module-definition file: the names the installer binds but never calls all
// lead to bridge_unused.
#include <windows.h>

#include <cstring>
#include <deque>
#include <string>

#include "bridge_transport.h"
#include "bridge_wire.h"

using IscStatus = intptr_t;

namespace {

constexpr int status_words = 20;
// What a call's status vector says when the helper cannot be reached: a
// network error, as the real library reports a server it cannot reach.
constexpr IscStatus isc_network_error = 335544721;
// The texts of the last few status vectors handed out stay valid, as the
// real library keeps its recent texts; older ones are released.
constexpr size_t kept_vectors = 32;

std::deque<bridge::DecodedStatus> kept;

void fill_status(IscStatus* status, const IscStatus* words, size_t count)
{
    for (size_t i = 0; i < count && i < status_words; ++i)
        status[i] = words[i];
    if (count > status_words)
        status[status_words - 1] = bridge::isc_arg_end;
}

void unreachable(IscStatus* status)
{
    const IscStatus words[] = {bridge::isc_arg_gds, isc_network_error, bridge::isc_arg_end};
    fill_status(status, words, 3);
}

// Sends a service call and puts the answer's status vector and handle in
// the caller's place; a query's reply buffer, which follows them, goes to
// `buffer`. Returns the call's result.
IscStatus service_call(const bridge::Writer& request, IscStatus* status, unsigned int* handle,
                       std::string* buffer = nullptr)
{
    std::string reply;
    if (!bridge_request(request, reply)) {
        unreachable(status);
        return status[1];
    }
    bridge::Reader in(reply);
    bridge::DecodedStatus decoded = bridge::get_status(in);
    const bool handle_given = in.u8() != 0;
    const unsigned int new_handle = in.u32();
    const IscStatus result = IscStatus(in.i64());
    bool buffer_given = false;
    if (buffer)
        *buffer = in.optional_blob(buffer_given);
    if (!in.ok()) {
        unreachable(status);
        return status[1];
    }
    fill_status(status, decoded.words.data(), decoded.words.size());
    kept.push_back(std::move(decoded));
    if (kept.size() > kept_vectors)
        kept.pop_front();
    if (handle_given && handle)
        *handle = new_handle;
    return result;
}

} // namespace

extern "C" {

intptr_t WINAPI bridge_unused() { return 0; }

IscStatus WINAPI isc_service_attach(IscStatus* status, unsigned short name_length, const char* name,
                                    unsigned int* handle, unsigned short spb_length, const char* spb)
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::service_attach));
    request.u16(name_length);
    request.optional_blob(name, name ? (name_length ? name_length : std::strlen(name)) : 0);
    request.optional_handle(handle);
    request.u16(spb_length);
    request.optional_blob(spb, spb_length);
    return service_call(request, status, handle);
}

IscStatus WINAPI isc_service_detach(IscStatus* status, unsigned int* handle)
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::service_detach));
    request.optional_handle(handle);
    return service_call(request, status, handle);
}

IscStatus WINAPI isc_service_start(IscStatus* status, unsigned int* handle, unsigned int* reserved,
                                   unsigned short length, const char* spb)
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::service_start));
    request.optional_handle(handle);
    request.optional_handle(reserved);
    request.u16(length);
    request.optional_blob(spb, length);
    return service_call(request, status, handle);
}

IscStatus WINAPI isc_service_query(IscStatus* status, unsigned int* handle, unsigned int* reserved,
                                   unsigned short send_length, const char* send, unsigned short receive_length,
                                   const char* receive, unsigned short buffer_length, char* buffer)
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::service_query));
    request.optional_handle(handle);
    request.optional_handle(reserved);
    request.u16(send_length);
    request.optional_blob(send, send_length);
    request.u16(receive_length);
    request.optional_blob(receive, receive_length);
    request.u16(buffer_length);
    request.optional_blob(buffer, buffer_length);
    std::string answered;
    const IscStatus result = service_call(request, status, handle, &answered);
    if (buffer)
        std::memcpy(buffer, answered.data(), answered.size() < buffer_length ? answered.size() : buffer_length);
    return result;
}

// One line of the error from *cursor on, as the real library words it; the
// cursor moves past the words that line used, as the real library moves it.
int WINAPI fb_interpret(char* buffer, unsigned int size, const IscStatus** cursor)
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::interpret));
    request.u32(size);
    bridge::put_status(request, *cursor);
    std::string reply;
    if (!bridge_request(request, reply))
        return 0;
    bridge::Reader in(reply);
    const int result = in.i32();
    const uint32_t consumed = in.u32();
    const std::string line = in.text();
    if (!in.ok())
        return 0;
    if (buffer && size > 0) {
        const size_t length = line.size() < size - 1 ? line.size() : size - 1;
        std::memcpy(buffer, line.data(), length);
        buffer[length] = 0;
    }
    *cursor += consumed;
    return result;
}

int WINAPI isc_sqlcode(const IscStatus* status)
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::sqlcode));
    bridge::put_status(request, status);
    std::string reply;
    if (!bridge_request(request, reply))
        return 0;
    bridge::Reader in(reply);
    const int code = in.i32();
    return in.ok() ? code : 0;
}

int WINAPI isc_vax_integer(const char* bytes, short length)
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::vax_integer));
    request.optional_blob(bytes, length > 0 ? size_t(length) : 0);
    request.u16(uint16_t(length));
    std::string reply;
    if (!bridge_request(request, reply))
        return 0;
    bridge::Reader in(reply);
    const int value = in.i32();
    return in.ok() ? value : 0;
}

} // extern "C"
