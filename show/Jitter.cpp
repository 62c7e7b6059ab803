/*
 * Draws every jitter entry from rand(), in row order.
 */
#include "show/Jitter.h"

#include <cstdlib>

#include "kernels/FeedbackRotozoom.h"

void fillJitter()
{
    for (auto& row : jitter) {
        for (int32_t& shift : row) {
            const int r = std::rand();
            // r % 5 of 0..4 gives 1, 0, 0, 0, -1 after truncating division.
            shift = (2 - (r % 5)) / 2;
        }
    }
}
