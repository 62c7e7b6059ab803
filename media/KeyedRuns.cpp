/*
 * Turns a colour-keyed 16-bit 5-6-5 surface into per-row spans of its non-key pixels, then draws
 * those spans clipped to a blit area. prepare fills rowStart, spans and pixels once. draw walks
 * only the spans of the rows inside the area, copying them when alpha is 255 and blending through
 * KeyedAlphaBlend otherwise. bytes reports the vectors' capacities for the budget.
 */
#include "media/KeyedRuns.h"

#include <SDL.h>

#include <cstring>

#include "media/KeyedAlphaBlend.h"

std::unique_ptr<KeyedRuns> KeyedRuns::prepare(const SDL_Surface& picture, uint32_t key)
{
    const SDL_PixelFormat* format = picture.format;
    if (format == nullptr || picture.pixels == nullptr || format->BytesPerPixel != 2 ||
        format->Rmask != 0xF800u || format->Gmask != 0x07E0u || format->Bmask != 0x001Fu ||
        picture.w <= 0 || picture.h <= 0)
        return nullptr;
    std::unique_ptr<KeyedRuns> runs(new KeyedRuns);
    runs->colourKey = key;
    // Each row is copied out with memcpy, so neither the pitch nor the pixel pointer needs 2-byte
    // alignment.
    std::vector<uint16_t> row(size_t(picture.w));
    for (int y = 0; y < picture.h; ++y) {
        runs->rowStart.push_back(uint32_t(runs->spans.size()));
        std::memcpy(row.data(), static_cast<const uint8_t*>(picture.pixels) + size_t(y) * picture.pitch,
                    row.size() * sizeof(uint16_t));
        for (int x = 0; x < picture.w;) {
            if (row[x] == key) {
                ++x;
                continue;
            }
            // Example with key K and row K a b K c: spans {1,2,0} and {4,1,2}, pixels a b c.
            int end = x + 1;
            while (end < picture.w && row[end] != key) ++end;
            runs->spans.push_back(Span{x, end - x, uint32_t(runs->pixels.size())});
            runs->pixels.insert(runs->pixels.end(), row.begin() + x, row.begin() + end);
            x = end;
        }
    }
    // Closing entry, so rowStart holds h + 1 values and the last row's spans have an end.
    runs->rowStart.push_back(uint32_t(runs->spans.size()));
    runs->spans.shrink_to_fit();
    runs->pixels.shrink_to_fit();
    return runs;
}

void KeyedRuns::draw(const BlitArea& area, SDL_Surface& target, uint8_t alpha) const
{
    if (area.empty()) return;
    const KeyedAlphaBlend* blend = alpha == 255 ? nullptr : &KeyedAlphaBlend::forAlpha(alpha);
    const int left = area.sourceX, right = area.sourceX + area.width;
    const int shift = area.destinationX - area.sourceX;   // target column of source column 0
    for (int row = 0; row < area.height; ++row) {
        const int y = area.sourceY + row;
        uint8_t* targetRow = static_cast<uint8_t*>(target.pixels) + size_t(area.destinationY + row) * target.pitch;
        for (uint32_t i = rowStart[y]; i < rowStart[y + 1]; ++i) {
            const Span& span = spans[i];
            // Clip the span to the area's source columns: a span at x 3 of length 5, with area
            // columns 5..14, gives from 5 and to 8.
            const int from = span.x > left ? span.x : left;
            const int to = span.x + span.length < right ? span.x + span.length : right;
            if (from >= to) continue;
            uint8_t* out = targetRow + 2 * size_t(from + shift);
            const uint16_t* in = &pixels[span.first + uint32_t(from - span.x)];
            if (blend == nullptr) {
                std::memcpy(out, in, 2 * size_t(to - from));
                continue;
            }
            for (int k = 0; k < to - from; ++k) {
                uint16_t pixel;
                // Target pixels are read and written through memcpy for the same alignment reason
                // as in prepare.
                std::memcpy(&pixel, out + 2 * k, sizeof pixel);
                pixel = (*blend)(in[k], pixel);
                std::memcpy(out + 2 * k, &pixel, sizeof pixel);
            }
        }
    }
}

size_t KeyedRuns::bytes() const
{
    return sizeof(*this) + rowStart.capacity() * sizeof(uint32_t) + spans.capacity() * sizeof(Span) +
           pixels.capacity() * sizeof(uint16_t);
}
