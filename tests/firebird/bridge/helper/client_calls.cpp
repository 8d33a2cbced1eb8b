/*
 * Decodes one bridge request, makes the matching client-library call and encodes the result into
 * the reply. serve picks the handler by operation; each handler reads its fields in wire order and
 * checks in.ok() and the lengths before it touches the library. The service calls translate the
 * caller's handle through handles_, which attach fills and detach empties, and finish in answer,
 * which writes the common reply fields and the log entry. The interpret, sqlcode and vax_integer
 * handlers need no handle and write their results straight to the reply.
 */
#include "client_calls.h"

#include <cstring>
#include <vector>

#include "common/doubles/hex_bytes.h"

using bridge::Reader;
using bridge::Writer;

namespace {

// A number the library never hands out, for a handle of the caller's that
// is not ours: the library then refuses it as it refuses any stale handle.
constexpr FbApiHandle unknown_handle = ~0u;
constexpr IscStatus isc_unavailable = 335544375;

// A reply buffer is mostly the zeros it was offered with: the log shows it
// up to its last byte that is not zero.
std::string used_part(const std::vector<char>& buffer)
{
    // Zeros between other bytes stay: 1 0 5 0 0 gives end = 3 and so 1 0 5. A buffer of zeros
    // alone gives an empty string.
    size_t end = buffer.size();
    while (end > 0 && buffer[end - 1] == 0)
        --end;
    return std::string(buffer.data(), end);
}

// Keeps "not sent" apart from "sent but empty": the latter gives a pointer that is not null. The
// pointer is into `bytes`, so the string must outlive the library call.
const char* pointer_or_null(const std::string& bytes, bool present) { return present ? bytes.data() : nullptr; }

// The library reads `length` bytes of a buffer: no more than came, and none
// of a buffer that was not sent.
bool fits(size_t length, const std::string& bytes, bool present) { return length <= (present ? bytes.size() : 0); }

} // namespace

// Refused means the request was malformed and the reply must not be used; an error from the
// library itself still counts as answered, since the caller gets its status vector. not_mine
// leaves `in` unread past the operation, so that another dispatcher can decode the same request.
ClientCalls::Served ClientCalls::serve(bridge::Op op, Reader& in, Writer& reply)
{
    const auto served = [](bool accepted) { return accepted ? Served::answered : Served::refused; };
    switch (op) {
    case bridge::Op::service_attach:
        return served(service_attach(in, reply));
    case bridge::Op::service_detach:
        return served(service_detach(in, reply));
    case bridge::Op::service_start:
        return served(service_start(in, reply));
    case bridge::Op::service_query:
        return served(service_query(in, reply));
    case bridge::Op::interpret:
        return served(interpret(in, reply));
    case bridge::Op::sqlcode:
        return served(sqlcode(in, reply));
    case bridge::Op::vax_integer:
        return served(vax_integer(in, reply));
    default:
        return Served::not_mine;
    }
}

FbApiHandle ClientCalls::library_handle(unsigned int ours) const
{
    if (ours == 0)
        return 0;
    const auto found = handles_.find(ours);
    // A number missing from the table, such as one already detached, must not become 0, which
    // stands for "no handle yet".
    return found == handles_.end() ? unknown_handle : found->second;
}

unsigned int ClientCalls::our_handle(FbApiHandle library)
{
    if (library == 0)
        return 0;
    // The search goes by value because the map is keyed by our numbers. A handle seen before keeps
    // its number, and a new one takes the next: the first gets 1, the second 2. Numbers are not
    // reused after a detach, so an old one can't come to mean a newer attachment.
    for (const auto& [ours, theirs] : handles_)
        if (theirs == library)
            return ours;
    handles_[next_handle_] = library;
    return next_handle_++;
}

void ClientCalls::answer(Writer& reply, const IscStatus* status, bool handle_given, FbApiHandle handle,
                         IscStatus result, const std::string& what)
{
    // The order of these writes is the reply's layout: status, whether a handle was given, our
    // handle, result. service_query appends its buffer after them.
    bridge::put_status(reply, status, isc_status_length);
    const unsigned int ours = handle_given ? our_handle(handle) : 0;
    reply.u8(handle_given);
    reply.u32(ours);
    reply.i64(result);
    // An error is a vector that opens with the gds tag, 1, and a code above zero.
    const bool failed = status[0] == 1 && status[1] > 0;
    std::string lines = interpret_all(client_, status);
    // Indents the continuation lines of the message in the log. The search resumes 3 characters
    // on, past the line feed and two blanks just put in; resuming at `at` would find the same line
    // feed forever.
    for (size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 3))
        lines.replace(at, 1, "\n  ");
    std::fprintf(log_, "%s handle=%u -> %s\n", what.c_str(), ours,
                 failed ? ("error " + std::to_string(status[1]) + ":\n  " + lines).c_str() : "ok");
    std::fflush(log_);
}

bool ClientCalls::service_attach(Reader& in, Writer& reply)
{
    const unsigned short name_length = in.u16();
    bool name_given = false, handle_given = false, spb_given = false;
    const std::string name = in.optional_blob(name_given);
    FbApiHandle handle = library_handle(in.optional_handle(handle_given));
    const unsigned short spb_length = in.u16();
    const std::string spb = in.optional_blob(spb_given);
    if (!in.ok() || !fits(name_length, name, name_given) || !fits(spb_length, spb, spb_given))
        return false;

    // Only the local service manager is ours to reach: any other name is
    // refused here rather than sent to a server of the machine's.
    const std::string mapped = server_.service_name(name);
    IscStatus status[isc_status_length] = {};
    // The refusal is shaped like a library error: tag, code, then zeros that end the vector.
    // Returning true sends it, where false would leave the caller without an answer.
    if (name_given && mapped.empty()) {
        status[0] = bridge::isc_arg_gds;
        status[1] = isc_unavailable;
        answer(reply, status, handle_given, handle, status[1], "isc_service_attach name=" + name + " (refused)");
        return true;
    }
    // The length has to be that of the mapped name, which may differ from the caller's; a length
    // of 0 stays 0.
    const IscStatus result = client_.isc_service_attach(status, name_length ? (unsigned short)mapped.size() : 0,
                                                        name_given ? mapped.c_str() : nullptr,
                                                        handle_given ? &handle : nullptr, spb_length,
                                                        pointer_or_null(spb, spb_given));
    answer(reply, status, handle_given, handle, result,
           "isc_service_attach name=" + name + " (on the test server: " + mapped + ") spb=" + hex(spb));
    return true;
}

bool ClientCalls::service_detach(Reader& in, Writer& reply)
{
    bool handle_given = false;
    const unsigned int ours = in.optional_handle(handle_given);
    if (!in.ok())
        return false;
    FbApiHandle handle = library_handle(ours);
    IscStatus status[isc_status_length] = {};
    const IscStatus result = client_.isc_service_detach(status, handle_given ? &handle : nullptr);
    // The library sets the handle to 0 once it has detached, so a failed detach keeps its entry.
    // The entry is found by `ours`, as the handle's value is gone by now.
    if (handle_given && handle == 0)
        handles_.erase(ours);
    answer(reply, status, handle_given, handle, result, "isc_service_detach");
    return true;
}

bool ClientCalls::service_start(Reader& in, Writer& reply)
{
    bool handle_given = false, reserved_given = false, request_given = false;
    FbApiHandle handle = library_handle(in.optional_handle(handle_given));
    IscLong reserved = IscLong(in.optional_handle(reserved_given));
    const unsigned short length = in.u16();
    const std::string request = in.optional_blob(request_given);
    if (!in.ok() || !fits(length, request, request_given))
        return false;
    IscStatus status[isc_status_length] = {};
    const IscStatus result = client_.isc_service_start(status, handle_given ? &handle : nullptr,
                                                       reserved_given ? &reserved : nullptr, length,
                                                       pointer_or_null(request, request_given));
    answer(reply, status, handle_given, handle, result, "isc_service_start request=" + hex(request));
    return true;
}

bool ClientCalls::service_query(Reader& in, Writer& reply)
{
    bool handle_given = false, reserved_given = false, send_given = false, receive_given = false, buffer_given = false;
    FbApiHandle handle = library_handle(in.optional_handle(handle_given));
    IscLong reserved = IscLong(in.optional_handle(reserved_given));
    const unsigned short send_length = in.u16();
    const std::string send = in.optional_blob(send_given);
    const unsigned short receive_length = in.u16();
    const std::string receive = in.optional_blob(receive_given);
    const unsigned short buffer_length = in.u16();
    const std::string offered = in.optional_blob(buffer_given);
    if (!in.ok() || !fits(send_length, send, send_given) || !fits(receive_length, receive, receive_given))
        return false;
    // The caller's buffer as it came, so that what the library leaves alone
    // goes back unchanged.
    std::vector<char> buffer(offered.begin(), offered.end());
    // Makes the buffer as long as the library is told it is: with a length of 100 and 20 bytes
    // offered, 80 zeros follow; a longer offer is cut. That is why buffer_length needs no fits
    // check.
    buffer.resize(buffer_length);

    IscStatus status[isc_status_length] = {};
    const IscStatus result = client_.isc_service_query(status, handle_given ? &handle : nullptr,
                                                       reserved_given ? &reserved : nullptr, send_length,
                                                       pointer_or_null(send, send_given), receive_length,
                                                       pointer_or_null(receive, receive_given), buffer_length,
                                                       buffer_given ? buffer.data() : nullptr);
    answer(reply, status, handle_given, handle, result,
           "isc_service_query items=" + hex(receive) + " reply=" + hex(used_part(buffer)));
    reply.optional_blob(buffer_given ? buffer.data() : nullptr, buffer.size());
    return true;
}

bool ClientCalls::interpret(Reader& in, Writer& reply)
{
    const uint32_t size = in.u32();
    const bridge::DecodedStatus status = bridge::get_status(in);
    if (!in.ok() || size > bridge::max_frame)
        return false;
    // The extra byte keeps the buffer non-empty for a size of 0 and leaves a zero after the text.
    std::vector<char> buffer(size_t(size) + 1, 0);
    const IscStatus* cursor = status.words.data();
    const IscLong result = client_.fb_interpret(buffer.data(), size, &cursor);
    reply.i32(result);
    // The cursor goes back as a count of words, since an address in this process means nothing to
    // the caller: 2 if the library moved past two words.
    reply.u32(uint32_t(cursor - status.words.data()));
    reply.text(std::string(buffer.data(), strnlen(buffer.data(), size)));
    return true;
}

bool ClientCalls::sqlcode(Reader& in, Writer& reply)
{
    const bridge::DecodedStatus status = bridge::get_status(in);
    if (!in.ok())
        return false;
    reply.i32(client_.isc_sqlcode(status.words.data()));
    return true;
}

bool ClientCalls::vax_integer(Reader& in, Writer& reply)
{
    bool given = false;
    const std::string bytes = in.optional_blob(given);
    // The length is signed, so 65535 on the wire becomes -1. Only a positive one is compared with
    // the bytes, as size_t would turn -1 into a huge number.
    const short length = short(in.u16());
    if (!in.ok() || (length > 0 && !fits(size_t(length), bytes, given)))
        return false;
    reply.i32(client_.isc_vax_integer(given ? bytes.data() : nullptr, length));
    return true;
}
