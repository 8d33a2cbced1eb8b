// The bridge between the tests' Windows client library (fbclient.dll) and
// the host-side helper that makes each call on the system's libfbclient
// against the test run's own Firebird server. Compiled by both the Windows
// cross compiler and the host compiler, for either bitness: every number
// travels as fixed-width little-endian bytes, never as a native word.
//
// One TCP connection on loopback per request: a frame (four-byte length,
// then the payload) each way. A request's payload begins with the run's
// token, then its Op; the helper answers nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace bridge {

// The environment variable that gives the helper's port to the client
// library and to the server-starting program.
inline constexpr const char* port_variable = "VELKARIS_FB_BRIDGE_PORT";
// The environment variable that gives them the random token the helper made
// for the run: loopback is open to every local user, the token only to the
// test run.
inline constexpr const char* token_variable = "VELKARIS_FB_BRIDGE_TOKEN";

enum class Op : uint8_t {
    // The client library's calls.
    service_attach = 1,
    service_detach = 2,
    service_start = 3,
    service_query = 4,
    interpret = 5,
    sqlcode = 6,
    vax_integer = 7,
    // The test run's server, worked with Firebird's own programs.
    start_server = 20, // byte wait: start it; with wait 0 return at once, as a guard does
    reset_server = 21, // text SYSDBA password, byte start: a fresh security database
    add_user = 22,     // texts name, password, first, middle, last: gsec -add
    list_users = 23,   // isql's listing of SEC$USERS
    login = 24,        // texts user, password: isql connects to a database as that user
};

class Writer {
public:
    void u8(uint8_t value) { bytes_.push_back(char(value)); }
    void u16(uint16_t value) { put(value, 2); }
    void u32(uint32_t value) { put(value, 4); }
    void i32(int32_t value) { put(uint32_t(value), 4); }
    void i64(int64_t value) { put(uint64_t(value), 8); }
    void blob(const void* data, size_t size)
    {
        u32(uint32_t(size));
        bytes_.append(static_cast<const char*>(data), size);
    }
    void text(const std::string& value) { blob(value.data(), value.size()); }
    // A buffer the caller may pass as null: a presence byte, then the bytes.
    void optional_blob(const void* data, size_t size)
    {
        u8(data != nullptr);
        if (data)
            blob(data, size);
    }
    // A handle the caller passes by address, which may be null.
    void optional_handle(const unsigned int* handle)
    {
        u8(handle != nullptr);
        if (handle)
            u32(*handle);
    }
    const std::string& bytes() const { return bytes_; }

private:
    void put(uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes_.push_back(char((value >> (8 * i)) & 0xFF));
    }
    std::string bytes_;
};

// Reads what a Writer wrote. A read past the end gives zeros and marks the
// reader as failed, so a short frame is noticed once, at the end.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    uint8_t u8() { return uint8_t(get(1)); }
    uint16_t u16() { return uint16_t(get(2)); }
    uint32_t u32() { return uint32_t(get(4)); }
    int32_t i32() { return int32_t(uint32_t(get(4))); }
    int64_t i64() { return int64_t(get(8)); }
    std::string blob()
    {
        const size_t size = u32();
        if (!ok_ || size > bytes_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::string value = bytes_.substr(at_, size);
        at_ += size;
        return value;
    }
    std::string text() { return blob(); }
    // present is false for a null buffer or handle.
    std::string optional_blob(bool& present)
    {
        present = u8() != 0;
        return present ? blob() : std::string();
    }
    unsigned int optional_handle(bool& present)
    {
        present = u8() != 0;
        return present ? u32() : 0;
    }
    bool ok() const { return ok_; }
    // What was read does not hold together, though every byte was there.
    void fail() { ok_ = false; }

private:
    uint64_t get(int size)
    {
        if (!ok_ || size_t(size) > bytes_.size() - at_) {
            ok_ = false;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= uint64_t(uint8_t(bytes_[at_ + size_t(i)])) << (8 * i);
        at_ += size_t(size);
        return value;
    }
    const std::string& bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

// The frame around a payload.
inline std::string frame(const std::string& payload)
{
    Writer length;
    length.u32(uint32_t(payload.size()));
    return length.bytes() + payload;
}
inline uint32_t frame_length(const unsigned char (&header)[4])
{
    return uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 | uint32_t(header[3]) << 24;
}
// Nothing either side sends comes near this; a larger length is a broken peer.
inline constexpr uint32_t max_frame = 1u << 20;

// ---- Status vectors ----
//
// A status vector is a run of clusters, each an argument type and its value,
// up to isc_arg_end. Its words are pointer-sized (ISC_STATUS is intptr_t), so
// they travel as 64-bit numbers; a word that points to text travels as 0,
// followed after all words by the texts in order, so that the receiver can
// point the same words at copies of its own.

inline constexpr intptr_t isc_arg_end = 0;
inline constexpr intptr_t isc_arg_gds = 1;
inline constexpr intptr_t isc_arg_string = 2;
inline constexpr intptr_t isc_arg_cstring = 3;
inline constexpr intptr_t isc_arg_interpreted = 5;
inline constexpr intptr_t isc_arg_sql_state = 19;
// A vector is never longer; one that runs on is cut and ended here.
inline constexpr size_t max_status_words = 64;
inline constexpr size_t uncounted = SIZE_MAX;

// Calls text(word_index, count) for each word that points to text: count is
// a counted string's own count, else uncounted (text up to its zero). The
// walk itself never reads a text: on the receiving side the words are not
// yet pointers.
// Returns the number of words up to and including isc_arg_end.
template <typename Text>
size_t walk_status(const intptr_t* words, size_t available, Text&& text)
{
    size_t i = 0;
    while (i < available && words[i] != isc_arg_end) {
        const intptr_t type = words[i];
        if (type == isc_arg_cstring) {
            if (i + 2 >= available)
                return available;
            text(i + 2, size_t(words[i + 1]));
            i += 3;
            continue;
        }
        if (i + 1 >= available)
            return available;
        if (type == isc_arg_string || type == isc_arg_interpreted || type == isc_arg_sql_state)
            text(i + 1, uncounted);
        i += 2;
    }
    return i < available ? i + 1 : available;
}

inline void put_status(Writer& out, const intptr_t* words, size_t available = max_status_words)
{
    std::vector<std::pair<size_t, size_t>> texts;
    const size_t count = walk_status(words, available, [&](size_t at, size_t length) {
        const char* pointed = reinterpret_cast<const char*>(words[at]);
        texts.emplace_back(at, length != uncounted ? length : pointed ? std::strlen(pointed) : 0);
    });
    out.u32(uint32_t(count));
    size_t next_text = 0;
    for (size_t i = 0; i < count; ++i) {
        const bool is_text = next_text < texts.size() && texts[next_text].first == i;
        out.i64(is_text ? 0 : int64_t(words[i]));
        next_text += is_text;
    }
    for (const auto& [at, length] : texts) {
        const char* pointed = reinterpret_cast<const char*>(words[at]);
        out.blob(pointed ? pointed : "", length);
    }
}

// A status vector received: its words, whose text words point into texts.
// Each text lives on the heap, so the words stay valid however the
// DecodedStatus itself is moved.
struct DecodedStatus {
    std::vector<intptr_t> words;
    std::vector<std::unique_ptr<char[]>> texts;
};

inline DecodedStatus get_status(Reader& in)
{
    DecodedStatus status;
    const uint32_t count = in.u32();
    if (!in.ok() || count == 0 || count > max_status_words) {
        status.words.assign(1, isc_arg_end);
        return status;
    }
    for (uint32_t i = 0; i < count; ++i)
        status.words.push_back(intptr_t(in.i64()));
    std::vector<std::pair<size_t, size_t>> at;
    walk_status(status.words.data(), count, [&](size_t word, size_t length) { at.emplace_back(word, length); });
    for (const auto& [word, length] : at) {
        const std::string text = in.blob();
        // Whoever walks the vector reads a counted string by its count: it
        // must not reach past the text that came with it.
        if (length != uncounted && length > text.size())
            in.fail();
        auto copy = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(copy.get(), text.data(), text.size());
        copy[text.size()] = 0;
        status.words[word] = reinterpret_cast<intptr_t>(copy.get());
        status.texts.push_back(std::move(copy));
    }
    if (!in.ok()) {
        status.words.assign(1, isc_arg_end);
        status.texts.clear();
        return status;
    }
    if (status.words.back() != isc_arg_end)
        status.words.push_back(isc_arg_end); // a vector cut short still ends
    return status;
}

} // namespace bridge
