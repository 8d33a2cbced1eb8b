// The file behind the crafted resources of the payload tests, shared by the
// host tool that packs them and the tests that unpack them.
#pragma once

inline constexpr char sample_payload[] =
    "Velkaris - Zodov a Zaded: a sample payload file, long enough to compress.\r\n"
    "Velkaris - Zodov a Zaded: a sample payload file, long enough to compress.\r\n"
    "0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n";

// Without the terminating zero.
inline constexpr unsigned sample_payload_size = sizeof(sample_payload) - 1;
