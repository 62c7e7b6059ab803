#pragma once
#include <cstdint>

struct RotozoomFrame;
struct RowCopy;

// The jitter table's shape (`jitter` in kernels/FeedbackRotozoom.h).
using JitterRows = int32_t[32][1024];

// The feedback rotozoom's rows for AVX-512 machines, which gather nothing
// (see the .cpp). Draws the 480 rows of `destination` (rows 1024 bytes
// apart) from the whole 512 x 512 `source`, shaken by `shakes`, one rand()
// per row as every row of the rotozoom takes, and copies each row as `copy`
// says when it is not null. False, having drawn nothing and taken no random number, where this
// machine, the frame's steps or the jitter table do not suit these rows.
bool drawRotozoomWindows(uint8_t* destination, const uint16_t* source, const JitterRows& shakes, RotozoomFrame& frame,
                         const RowCopy* copy);
