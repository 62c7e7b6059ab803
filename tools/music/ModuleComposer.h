#pragma once

#include <cstdint>
#include <vector>

// The demo's whole soundtrack as the bytes of one FastTracker 2 (XM) module:
// every instrument synthesised and every note arranged in code. Deterministic:
// the same bytes on every call.
std::vector<uint8_t> composeModule();
