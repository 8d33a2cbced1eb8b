// Control interface of the test double of the Firebird client library
// (fbclient.dll built for tests). A test loads the double, then reaches these
// functions with GetProcAddress on the same module: it scripts how the
// service calls answer and reads back the exact bytes it was given.
#pragma once

#include <cstdint>

struct DoubleCall {
    char entry[32];               // "isc_service_attach", "_start", "_query", "_detach"
    unsigned int handle;          // the service handle's value on entry
    int reserved_is_null;         // start, query: the reserved handle argument was null
    unsigned short name_length;   // attach: the service-name length argument
    char service_name[256];       // attach: the name, zero-terminated
    unsigned short buffer_length; // attach: SPB; start: request; query: receive items
    unsigned char buffer[1024];
    int send_is_null; // query: the send items
    unsigned short send_length;
    unsigned short reply_length; // query: size of the reply buffer offered
};

// Names of the control functions, for GetProcAddress.
// Forgets every script, recorded call and count.
using double_reset_fn = void (*)();
// Queues the answer of the next not yet answered call of `entry`
// (isc_service_attach, isc_service_start or isc_service_query). line_count 0
// answers success; otherwise the status vector holds an error whose lines
// fb_interpret gives back in order (at most 8). A query that succeeds writes
// `reply` into the caller's buffer, cut at its size. A call without a queued
// answer succeeds, and a query then answers "no such user" (44 00 00 01).
// Returns 0 when the answer does not fit the double's storage.
using double_script_fn = int (*)(const char* entry, const char* const* lines, int line_count,
                                 const unsigned char* reply, int reply_size);
// Copies the index-th recorded service call; 0 when there is none.
using double_recorded_fn = int (*)(int index, DoubleCall* call);
// How often `entry` was called: any exported name, "unused" for the 37 names
// the double only exports.
using double_count_fn = int (*)(const char* entry);
