// Service-manager replies and requests written by hand, byte by byte, and
// the users a reply must be read as.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "firebird/server_user.h"
#include "support/my_array.h"

using Bytes = std::vector<unsigned char>;

// The terminator is left out, since the replies carry lengths instead.
inline Bytes text_bytes(const char* text) { return Bytes(text, text + std::strlen(text)); }

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A string item: tag, two-byte little-endian length, text.
inline Bytes item(unsigned char tag, const char* text)
{
    // The low byte comes first: "SYSDBA" gives 06 00, and a text of 300 characters gives 2C 01.
    // Two bytes hold at most 65535.
    const size_t length = std::strlen(text);
    return Bytes{tag, static_cast<unsigned char>(length & 0xFF), static_cast<unsigned char>(length >> 8)} +
           text_bytes(text);
}

// The users tag, the items' length as the server declares it, the items and
// the end tag.
inline Bytes users_reply(const Bytes& items)
{
    // The length counts the items only, not the end tag. One item holding "SYSDBA" takes 3 + 6 = 9
    // bytes, so the reply is 68, 9, 0, the 9 bytes and 1; no items give 68, 0, 0, 1.
    return Bytes{68, static_cast<unsigned char>(items.size() & 0xFF), static_cast<unsigned char>(items.size() >> 8)} +
           items + Bytes{1};
}

// The member order must match the braces in names_of, which fill the struct by position.
struct Names {
    std::wstring user_name, first_name, middle_name_a, middle_name_b, last_name;
};

inline std::vector<Names> names_of(const MyArray& users)
{
    EXPECT_EQ(users.element_size, sizeof(ServerUser));
    std::vector<Names> names;
    for (uint32_t i = 0; i < my_count(users); ++i) {
        const ServerUser& u = users.as<ServerUser>()[i];
        for (const auto* field : {&u.user_name, &u.first_name, &u.middle_name_a, &u.middle_name_b, &u.last_name}) {
            const size_t length = wcsnlen(*field, server_user_field_length);
            // A length below the field's size proves that a terminator lies inside the field,
            // which the conversion to wstring below depends on.
            EXPECT_LT(length, size_t(server_user_field_length));
            for (size_t k = length; k < server_user_field_length; ++k)
                EXPECT_EQ((*field)[k], 0) << "zeros after the text";
        }
        names.push_back({u.user_name, u.first_name, u.middle_name_a, u.middle_name_b, u.last_name});
    }
    return names;
}

inline void expect_names(const MyArray& users, const std::vector<Names>& expected)
{
    const std::vector<Names> got = names_of(users);
    // Stops before the loop, which indexes both lists by the same number; users must therefore
    // come in the expected order.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].user_name, expected[i].user_name) << i;
        EXPECT_EQ(got[i].first_name, expected[i].first_name) << i;
        EXPECT_EQ(got[i].middle_name_a, expected[i].middle_name_a) << i;
        EXPECT_EQ(got[i].middle_name_b, expected[i].middle_name_b) << i;
        EXPECT_EQ(got[i].last_name, expected[i].last_name) << i;
    }
}
