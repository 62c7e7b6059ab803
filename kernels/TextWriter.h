#pragma once
#include <cstdint>

struct SDL_Surface;

// The built-in 8x8 font for codes 32..127, one byte per glyph row, bit 7 left.
extern const uint8_t font8x8[96][8];

// Writes text with its first character's top-left at (x, y), 8 pixels per
// character, 7 columns drawn; stops once the pen passes the right edge.
void drawText(SDL_Surface* target, int x, int y, const char* text, uint32_t colour);
