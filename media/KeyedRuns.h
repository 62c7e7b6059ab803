#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "media/BlitArea.h"

// A colour-keyed 5-6-5 picture (the glyphs) prepared once for drawing onto
// 5-6-5 surfaces: each row as spans of the pixels that are not the key,
// kept in a copy of their own, so a draw never reads the key pixels nor the
// picture's surface. Drawn opaque (copied) or with a surface alpha through
// KeyedAlphaBlend, as SDL draws it.
class KeyedRuns {
public:
    // Null unless the picture is 16-bit 5-6-5.
    static std::unique_ptr<KeyedRuns> prepare(const SDL_Surface& picture, uint32_t key);

    uint32_t key() const { return colourKey; }

    // alpha 255 copies the spans, 1..254 blends them.
    void draw(const BlitArea& area, SDL_Surface& target, uint8_t alpha) const;

    size_t bytes() const;

private:
    struct Span {
        int32_t x;
        int32_t length;
        uint32_t first;   // index of its first pixel in pixels
    };

    uint32_t colourKey = 0;
    std::vector<uint32_t> rowStart;   // spans of row y: rowStart[y] .. rowStart[y + 1]
    std::vector<Span> spans;
    std::vector<uint16_t> pixels;
};
