#include "blit/KeyedRuns.h"

#include <SDL.h>

#include <cstring>

#include "blit/KeyedAlphaBlend.h"
#include "blit/Plain565.h"
#include "kernels/CpuFeatures.h"

#if KERNELS_HAVE_AVX2_COPIES
#include <immintrin.h>
#endif

std::unique_ptr<KeyedRuns> KeyedRuns::prepare(const SDL_Surface& picture, uint32_t key)
{
    if (!is565(picture.format) || picture.pixels == nullptr || picture.w <= 0 || picture.h <= 0 ||
        key > 0xFFFFu)   // a key no 16-bit pixel equals: left to SDL
        return nullptr;
    std::unique_ptr<KeyedRuns> runs(new KeyedRuns);
    runs->colourKey = key;
    runs->width = picture.w;
    runs->masksPerRow = (picture.w + maskWidth - 1) / maskWidth;
    runs->pixels.resize(size_t(picture.w) * picture.h);
    runs->kept.assign(size_t(runs->masksPerRow) * picture.h, 0);
    for (int y = 0; y < picture.h; ++y) {
        runs->rowStart.push_back(uint32_t(runs->spans.size()));
        uint16_t* row = runs->pixels.data() + size_t(y) * picture.w;
        std::memcpy(row, static_cast<const uint8_t*>(picture.pixels) + size_t(y) * picture.pitch,
                    size_t(picture.w) * sizeof(uint16_t));
        uint32_t* masks = runs->kept.data() + size_t(y) * runs->masksPerRow;
        for (int x = 0; x < picture.w;) {
            if (row[x] == key) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < picture.w && row[end] != key)
                ++end;
            runs->spans.push_back(Span{x, end - x});
            for (int i = x; i < end; ++i)
                masks[i / maskWidth] |= 1u << (i % maskWidth);
            x = end;
        }
    }
    runs->rowStart.push_back(uint32_t(runs->spans.size()));
    runs->spans.shrink_to_fit();
    return runs;
}

void KeyedRuns::draw(const BlitArea& area, SDL_Surface& target, uint8_t alpha) const
{
    if (area.empty())
        return;
    if (alpha == 255)
        return copySpans(area, target);
#if KERNELS_HAVE_AVX2_COPIES
    if (kernelsMayUseAvx512())
        return blendMasked(area, target, alpha);
#endif
    blendSpans(area, target, alpha);
}

void KeyedRuns::copySpans(const BlitArea& area, SDL_Surface& target) const
{
    for (int row = 0; row < area.height; ++row) {
        const int y = area.sourceY + row;
        for (uint32_t i = rowStart[y]; i < rowStart[y + 1]; ++i) {
            const BlitArea::Columns shown = area.shownColumns(spans[i].x, spans[i].length);
            if (!shown.empty())
                std::memcpy(area.landing16(target, row, shown.from), rowPixels(y) + shown.from,
                            2 * size_t(shown.to - shown.from));
        }
    }
}

void KeyedRuns::blendSpans(const BlitArea& area, SDL_Surface& target, uint8_t alpha) const
{
    const KeyedAlphaBlend& blend = KeyedAlphaBlend::forAlpha(alpha);
    for (int row = 0; row < area.height; ++row) {
        const int y = area.sourceY + row;
        for (uint32_t i = rowStart[y]; i < rowStart[y + 1]; ++i) {
            const BlitArea::Columns shown = area.shownColumns(spans[i].x, spans[i].length);
            uint8_t* out = shown.empty() ? nullptr : area.landing16(target, row, shown.from);
            for (int x = shown.from; x < shown.to; ++x, out += 2) {
                uint16_t pixel;
                std::memcpy(&pixel, out, sizeof pixel);
                pixel = blend(rowPixels(y)[x], pixel);
                std::memcpy(out, &pixel, sizeof pixel);
            }
        }
    }
}

#if KERNELS_HAVE_AVX2_COPIES
namespace {

// KeyedAlphaBlend's formula on 32 pixels. A channel of 5 bits widens to 8
// as v x 255 / 31 = 8v + 7v / 31, of 6 bits as v x 255 / 63 = 4v + v / 21;
// the small divisions are multiplications by ceil(65536 / divisor) kept to
// their top 16 bits, exact for numerators this small. |s - d| x alpha / 255
// is (x x 0x8081) >> 23, exact for every 16-bit x, and takes the sign of
// s - d, which is C's division truncated toward zero.
KERNELS_AVX512 inline __m512i widen5(__m512i channel)
{
    const __m512i sevenths =
        _mm512_mulhi_epu16(_mm512_mullo_epi16(channel, _mm512_set1_epi16(7)), _mm512_set1_epi16(2115));
    return _mm512_add_epi16(_mm512_slli_epi16(channel, 3), sevenths);
}

KERNELS_AVX512 inline __m512i widen6(__m512i channel)
{
    return _mm512_add_epi16(_mm512_slli_epi16(channel, 2), _mm512_mulhi_epu16(channel, _mm512_set1_epi16(3121)));
}

KERNELS_AVX512 inline __m512i blendChannel(__m512i source, __m512i destination, __m512i alpha)
{
    const __m512i difference = _mm512_sub_epi16(source, destination);
    const __mmask32 negative = _mm512_movepi16_mask(difference);
    const __m512i product = _mm512_mullo_epi16(_mm512_abs_epi16(difference), alpha);
    __m512i share = _mm512_srli_epi16(_mm512_mulhi_epu16(product, _mm512_set1_epi16(short(0x8081))), 7);
    share = _mm512_mask_sub_epi16(share, negative, _mm512_setzero_si512(), share);
    return _mm512_add_epi16(destination, share);
}

KERNELS_AVX512 inline __m512i blend565(__m512i source, __m512i destination, __m512i alpha)
{
    const __m512i five = _mm512_set1_epi16(31), six = _mm512_set1_epi16(63);
    const __m512i red =
        blendChannel(widen5(_mm512_srli_epi16(source, 11)), widen5(_mm512_srli_epi16(destination, 11)), alpha);
    const __m512i green = blendChannel(widen6(_mm512_and_si512(_mm512_srli_epi16(source, 5), six)),
                                       widen6(_mm512_and_si512(_mm512_srli_epi16(destination, 5), six)), alpha);
    const __m512i blue =
        blendChannel(widen5(_mm512_and_si512(source, five)), widen5(_mm512_and_si512(destination, five)), alpha);
    return _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(_mm512_srli_epi16(red, 3), 11),
                                           _mm512_slli_epi16(_mm512_srli_epi16(green, 2), 5)),
                           _mm512_srli_epi16(blue, 3));
}

}   // namespace

KERNELS_AVX512 void KeyedRuns::blendMasked(const BlitArea& area, SDL_Surface& target, uint8_t alpha) const
{
    const __m512i alphas = _mm512_set1_epi16(alpha);
    const int right = area.sourceX + area.width;
    for (int row = 0; row < area.height; ++row) {
        const int y = area.sourceY + row;
        const uint32_t* masks = kept.data() + size_t(y) * masksPerRow;
        for (int m = area.sourceX / maskWidth; m * maskWidth < right; ++m) {
            const BlitArea::Columns columns = area.shownColumns(m * maskWidth, maskWidth);
            const int skipped = columns.from - m * maskWidth;   // mask bits left of the area
            const uint64_t shown = ((uint64_t(1) << (columns.to - columns.from)) - 1) << skipped;
            const __mmask32 lanes = __mmask32((masks[m] & shown) >> skipped);
            if (lanes == 0)
                continue;
            uint8_t* out = area.landing16(target, row, columns.from);
            const __m512i source = _mm512_maskz_loadu_epi16(lanes, rowPixels(y) + columns.from);
            const __m512i destination = _mm512_maskz_loadu_epi16(lanes, out);
            _mm512_mask_storeu_epi16(out, lanes, blend565(source, destination, alphas));
        }
    }
}
#else
void KeyedRuns::blendMasked(const BlitArea& area, SDL_Surface& target, uint8_t alpha) const
{
    blendSpans(area, target, alpha);
}
#endif

size_t KeyedRuns::bytes() const
{
    return sizeof(*this) + rowStart.capacity() * sizeof(uint32_t) + spans.capacity() * sizeof(Span) +
           pixels.capacity() * sizeof(uint16_t) + kept.capacity() * sizeof(uint32_t);
}
