// The Windows side's way to the host-side helper: one request, one reply,
// over loopback, to the port named by the environment variable
// VELKARIS_FB_BRIDGE_PORT.
#pragma once

#include <string>

#include "bridge_wire.h"

// Sends the request and fills `reply` with the answer's payload; false when
// the helper cannot be reached or answers nothing.
bool bridge_request(const bridge::Writer& request, std::string& reply);
