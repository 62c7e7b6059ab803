#pragma once
#include <cstdint>

// Where each row the feedback rotozoom draws is copied as soon as it is
// drawn, while it is still in the cache: destination row r, 512 pixels, to
// `pixels` + r x `pitch` bytes.
struct RowCopy {
    uint8_t* pixels;
    int pitch;
};
