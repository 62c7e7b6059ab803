#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "blit/BlitArea.h"

// A colour-keyed 5-6-5 picture (the glyphs) prepared once for drawing onto
// 5-6-5 surfaces: a copy of its pixels, each row as spans of the pixels that
// are not the key and, for every 32 columns, a bit mask of them, so a draw
// never reads the picture's surface and never writes where the key is.
// Drawn opaque (the spans copied) or with a surface alpha as SDL blends it
// (KeyedAlphaBlend): 32 pixels at a time under their mask on AVX-512
// machines, pixel by pixel through the tables elsewhere.
class KeyedRuns {
public:
    // Null unless the picture is 16-bit 5-6-5 and the key a 16-bit value.
    static std::unique_ptr<KeyedRuns> prepare(const SDL_Surface& picture, uint32_t key);

    uint32_t key() const { return colourKey; }

    // alpha 255 copies the spans, 1..254 blends them.
    void draw(const BlitArea& area, SDL_Surface& target, uint8_t alpha) const;

    size_t bytes() const;

private:
    struct Span {
        int32_t x;
        int32_t length;
    };
    static constexpr int maskWidth = 32;   // columns per kept-pixel mask

    uint32_t colourKey = 0;
    int width = 0;
    int masksPerRow = 0;
    std::vector<uint32_t> rowStart;   // spans of row y: rowStart[y] .. rowStart[y + 1]
    std::vector<Span> spans;
    std::vector<uint16_t> pixels;   // the whole picture, row after row
    std::vector<uint32_t> kept;     // bit i of mask m of row y: column 32m + i is not the key

    const uint16_t* rowPixels(int y) const { return pixels.data() + size_t(y) * width; }
    void copySpans(const BlitArea& area, SDL_Surface& target) const;
    void blendSpans(const BlitArea& area, SDL_Surface& target, uint8_t alpha) const;
    void blendMasked(const BlitArea& area, SDL_Surface& target, uint8_t alpha) const;
};
