// Builds a service parameter buffer (attach buffer or action request) byte by
// byte into fixed storage. Anything that would not fit marks the buffer as
// overflowed instead of being cut, and such a buffer is never sent.
#pragma once

#include <cstddef>
#include <cstring>

template <size_t Capacity>
class ServiceBuffer {
public:
    void put_byte(unsigned char value)
    {
        if (size_ >= Capacity) {
            overflow_ = true;
            return;
        }
        bytes_[size_++] = value;
    }

    // A tag, a one-byte length and the text without terminator.
    void put_text_short(unsigned char tag, const char* text)
    {
        const size_t length = std::strlen(text);
        if (length > 0xFF) {
            overflow_ = true;
            return;
        }
        put_byte(tag);
        put_byte(static_cast<unsigned char>(length));
        put_bytes(text, length);
    }

    // A tag, a two-byte little-endian length and the text without terminator.
    void put_text_long(unsigned char tag, const char* text)
    {
        const size_t length = std::strlen(text);
        if (length > 0xFFFF) {
            overflow_ = true;
            return;
        }
        put_byte(tag);
        put_byte(static_cast<unsigned char>(length & 0xFF));
        put_byte(static_cast<unsigned char>(length >> 8));
        put_bytes(text, length);
    }

    bool fits() const { return !overflow_; }
    const char* data() const { return reinterpret_cast<const char*>(bytes_); }
    unsigned short size() const { return static_cast<unsigned short>(size_); }

private:
    void put_bytes(const char* text, size_t length)
    {
        if (length > Capacity - size_) {
            overflow_ = true;
            return;
        }
        std::memcpy(bytes_ + size_, text, length);
        size_ += length;
    }

    unsigned char bytes_[Capacity] = {};
    size_t size_ = 0;
    bool overflow_ = false;
};
