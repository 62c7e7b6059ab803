#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "blit/BlitArea.h"

// A picture with its own alpha (32-bit, alpha in the top byte, then red,
// green and blue) prepared once for drawing onto 5-6-5 surfaces, pixel for
// pixel as SDL's per-pixel-alpha blitter draws it. That blitter looks only
// at the top five bits of alpha: 0 leaves the destination, 31 stores the
// source cut to 5-6-5, anything between blends the destination towards the
// source by alpha/32 with all three channels in one multiplication. So each
// row is kept as spans: transparent pixels are not kept at all, long opaque
// runs are kept already cut to 5-6-5 and are copied, and the rest is kept
// ready to blend.
class AlphaRuns {
public:
    // Null when the picture is not 32-bit ARGB with 8 bits per channel.
    static std::unique_ptr<AlphaRuns> prepare(const SDL_Surface& picture);

    // Draws the area's part of the picture at its place in target, a 5-6-5
    // surface the area was clipped to.
    void draw(const BlitArea& area, SDL_Surface& target) const;

    // Memory the spans and their pixels take.
    size_t bytes() const;

private:
    struct Span {
        int32_t x;
        int32_t length;
        uint32_t first;   // index of its first pixel in opaque or mixed
        bool copied;      // opaque run (copied) or mixed (blended)
    };

    std::vector<uint32_t> rowStart;   // spans of row y: rowStart[y] .. rowStart[y + 1]
    std::vector<Span> spans;
    std::vector<uint16_t> opaque;   // 5-6-5 pixels of the copied runs
    std::vector<uint32_t> mixed;    // source spread for blending, weight in bits 5-10

    template <int Lanes>
    void drawRows(const BlitArea& area, SDL_Surface& target) const;
    void drawRowsAvx2(const BlitArea& area, SDL_Surface& target) const;
    void drawRowsAvx512(const BlitArea& area, SDL_Surface& target) const;
    void addRow(const uint32_t* pixels, int width);
    void addCopied(const uint32_t* pixels, int x, int length);
    void addMixed(const uint32_t* pixels, int x, int length);
};
