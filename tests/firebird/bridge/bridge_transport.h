// The Windows side's way to the host-side helper: one request, one reply,
// over loopback, to the port named by the environment variable
// VELKARIS_FB_BRIDGE_PORT, with the run's token from VELKARIS_FB_BRIDGE_TOKEN.
#pragma once

#include <string>

#include "bridge_wire.h"

// Sends the request and fills `reply` with the answer's payload; false when
// the helper cannot be reached or answers nothing.
bool bridge_request(const bridge::Writer& request, std::string& reply);

// Sends `payload` as it is, token and all, in one frame: for the tests of
// what the helper refuses.
bool bridge_send(const std::string& payload, std::string& reply);

// The run's token as the environment gives it, written as a request begins.
std::string bridge_token_field();
