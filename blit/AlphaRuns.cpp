/*
 * Prepares a 32-bit ARGB picture once as row spans and draws them onto 5-6-5 surfaces. prepare
 * copies each row out, and addRow sorts it by five-bit alpha into copied spans, stored as 5-6-5,
 * and mixed spans, stored spread with a weight, all reached through rowStart. draw clips each span
 * of the area's rows and then either copies it or blends it, using the widest lane count the CPU
 * check allows.
 */
#include "blit/AlphaRuns.h"

#include <SDL.h>

#include <cstring>

#include "kernels/CpuFeatures.h"

// Forced inlining gives each drawRows instantiation, and each function that calls one, its own
// copy of the blend loops.
#define RUNS_INLINE inline __attribute__((always_inline))

namespace {

// An opaque run shorter than this stays in a mixed span (a copy call per few
// pixels costs more than blending them); transparent gaps shorter than
// mixedGap between mixed pixels are blended as weight 0 rather than split.
constexpr int shortestCopy = 16;
constexpr int mixedGap = 8;

constexpr uint32_t spreadMask = 0x07E0F81Fu;   // green in bits 21-26, red 11-15, blue 0-4
constexpr uint32_t weightShift = 5;            // a mixed pixel's weight sits in the spread's gap
constexpr uint32_t weightOpaque = 32;          // blends to the source exactly
constexpr uint32_t weightMask = 63;

enum class Coverage { clear, partial, opaque };

uint32_t alpha5(uint32_t argb)
{
    // Only the top five bits of the eight-bit alpha count, so alpha 0-7 reads as 0 and 248-255
    // reads as 31.
    return argb >> 27;
}

Coverage coverage(uint32_t argb)
{
    const uint32_t alpha = alpha5(argb);
    return alpha == 0 ? Coverage::clear : alpha == 31 ? Coverage::opaque : Coverage::partial;
}

uint16_t to565(uint32_t argb)
{
    // Keeps the top bits of each channel; the low bits are cut, not rounded.
    return uint16_t((argb >> 8 & 0xF800) + (argb >> 5 & 0x07E0) + (argb >> 3 & 0x001F));
}

// The source spread as the blitter spreads it (green moved up to bits
// 21-26), with the blend weight in 32nds: 0 for a clear pixel, 32 for an
// opaque one (d + (s - d) x 32 / 32 is s in every field).
uint32_t toMixed(uint32_t argb)
{
    const uint32_t spread = ((argb & 0xFC00) << 11) + (argb >> 8 & 0xF800) + (argb >> 3 & 0x1F);
    const uint32_t alpha = alpha5(argb);
    // Alpha 31 becomes weight 32 so that a short opaque run kept inside a mixed span lands exactly
    // on its source.
    const uint32_t weight = alpha == 31 ? weightOpaque : alpha;
    return spread | weight << weightShift;
}

// Green moves up to bits 21-26 so that every field has spare bits above it and one multiply serves
// all three. Example: destination red 31, source black, weight 16: d is 0xF800, (0 - 0xF800) x 16
// >> 5 is 0x07FF8400, the masked sum is 0x7800, which is red 15.
RUNS_INLINE uint16_t blendOne(uint16_t destination, uint32_t mixed)
{
    const uint32_t weight = mixed >> weightShift & weightMask;
    const uint32_t source = mixed & spreadMask;
    uint32_t d = (destination | uint32_t(destination) << 16) & spreadMask;
    d += (source - d) * weight >> 5;
    d &= spreadMask;
    // Folding the high copy down puts green back in bits 5-10, and the cast drops the upper half.
    return uint16_t(d | d >> 16);
}

// Pixels and their spread words, Lanes at a time.
template <int Lanes>
struct LaneTypes;
template <>
struct LaneTypes<4> {
    typedef uint32_t Words __attribute__((vector_size(16)));
    typedef uint16_t Pixels __attribute__((vector_size(8)));
};
template <>
struct LaneTypes<8> {
    typedef uint32_t Words __attribute__((vector_size(32)));
    typedef uint16_t Pixels __attribute__((vector_size(16)));
};
template <>
struct LaneTypes<16> {
    typedef uint32_t Words __attribute__((vector_size(64)));
    typedef uint16_t Pixels __attribute__((vector_size(32)));
};

// The same blend, Lanes pixels at a time.
template <int Lanes>
RUNS_INLINE void blendLanes(uint8_t* target, const uint32_t* mixed)
{
    using Words = typename LaneTypes<Lanes>::Words;
    using Pixels = typename LaneTypes<Lanes>::Pixels;
    Pixels pixels;
    std::memcpy(&pixels, target, sizeof pixels);
    Words values;
    std::memcpy(&values, mixed, sizeof values);
    // Each 16-bit pixel widens to a 32-bit word and then follows blendOne's steps, lane by lane.
    Words d = __builtin_convertvector(pixels, Words);
    const Words weight = values >> weightShift & weightMask;
    const Words source = values & spreadMask;
    d = (d | d << 16) & spreadMask;
    d += (source - d) * weight >> 5;
    d &= spreadMask;
    d |= d >> 16;
    pixels = __builtin_convertvector(d, Pixels);
    std::memcpy(target, &pixels, sizeof pixels);
}

template <int Lanes>
RUNS_INLINE void blendRun(uint8_t* target, const uint32_t* mixed, int count)
{
    int i = 0;
    // Whole groups of Lanes go through the vector blend and the remainder goes one pixel at a
    // time: 19 pixels at 8 lanes are two groups and 3 singles.
    for (; i + Lanes <= count; i += Lanes)
        blendLanes<Lanes>(target + 2 * i, mixed + i);
    for (; i < count; ++i) {
        uint16_t pixel;
        std::memcpy(&pixel, target + 2 * i, sizeof pixel);
        pixel = blendOne(pixel, mixed[i]);
        std::memcpy(target + 2 * i, &pixel, sizeof pixel);
    }
}

}   // namespace

std::unique_ptr<AlphaRuns> AlphaRuns::prepare(const SDL_Surface& picture)
{
    const SDL_PixelFormat* format = picture.format;
    // Any other layout, missing pixels, or a zero or negative size yields null.
    if (format == nullptr || picture.pixels == nullptr || format->BytesPerPixel != 4 || format->Amask != 0xFF000000u ||
        format->Rmask != 0x00FF0000u || format->Gmask != 0x0000FF00u || format->Bmask != 0x000000FFu ||
        picture.w <= 0 || picture.h <= 0)
        return nullptr;
    std::unique_ptr<AlphaRuns> runs(new AlphaRuns);
    // There is one more entry than rows, so the spans of row y end at rowStart[y + 1], the last
    // row included.
    runs->rowStart.reserve(size_t(picture.h) + 1);
    std::vector<uint32_t> row(size_t(picture.w));
    for (int y = 0; y < picture.h; ++y) {
        runs->rowStart.push_back(uint32_t(runs->spans.size()));
        // Each row is copied into a packed buffer because rows sit pitch bytes apart, and pitch
        // may exceed w x 4.
        std::memcpy(row.data(), static_cast<const uint8_t*>(picture.pixels) + size_t(y) * picture.pitch,
                    row.size() * sizeof(uint32_t));
        runs->addRow(row.data(), picture.w);
    }
    runs->rowStart.push_back(uint32_t(runs->spans.size()));
    runs->spans.shrink_to_fit();
    runs->opaque.shrink_to_fit();
    runs->mixed.shrink_to_fit();
    return runs;
}

void AlphaRuns::addRow(const uint32_t* pixels, int width)
{
    int mixedFrom = -1, mixedTo = -1;   // the mixed span still open, if any
    auto closeMixed = [&] {
        if (mixedFrom >= 0)
            addMixed(pixels, mixedFrom, mixedTo - mixedFrom);
        mixedFrom = -1;
    };
    for (int x = 0; x < width;) {
        const Coverage kind = coverage(pixels[x]);
        int end = x + 1;
        while (end < width && coverage(pixels[end]) == kind)
            ++end;
        // A long opaque run closes the open mixed span first, so the spans of a row stay in
        // left-to-right order.
        if (kind == Coverage::opaque && end - x >= shortestCopy) {
            closeMixed();
            addCopied(pixels, x, end - x);
        } else if (kind != Coverage::clear) {
            // A gap of 0, such as a short opaque run right after partial pixels, also extends the
            // span. Example: 3 partial, 5 clear, 2 partial give x 8 and mixedTo 3, a gap of 5, so
            // one mixed span of 10 results whose clear pixels get weight 0. With 8 clear pixels
            // the gap is 8 and a new span starts.
            if (mixedFrom >= 0 && x - mixedTo < mixedGap) {
                mixedTo = end;
            } else {
                closeMixed();
                mixedFrom = x;
                mixedTo = end;
            }
        }
        x = end;
    }
    closeMixed();
}

void AlphaRuns::addCopied(const uint32_t* pixels, int x, int length)
{
    // first is the pool's size before appending, so pixel x + k of the span sits at first + k.
    spans.push_back(Span{x, length, uint32_t(opaque.size()), true});
    for (int i = x; i < x + length; ++i)
        opaque.push_back(to565(pixels[i]));
}

void AlphaRuns::addMixed(const uint32_t* pixels, int x, int length)
{
    spans.push_back(Span{x, length, uint32_t(mixed.size()), false});
    for (int i = x; i < x + length; ++i)
        mixed.push_back(toMixed(pixels[i]));
}

size_t AlphaRuns::bytes() const
{
    return sizeof(*this) + rowStart.capacity() * sizeof(uint32_t) + spans.capacity() * sizeof(Span) +
           opaque.capacity() * sizeof(uint16_t) + mixed.capacity() * sizeof(uint32_t);
}

template <int Lanes>
RUNS_INLINE void AlphaRuns::drawRows(const BlitArea& area, SDL_Surface& target) const
{
    // Expects the area's rows to lie within the picture, which clipping against the picture gives,
    // so rowStart[y + 1] exists.
    for (int row = 0; row < area.height; ++row) {
        const int y = area.sourceY + row;
        for (uint32_t i = rowStart[y]; i < rowStart[y + 1]; ++i) {
            const Span& span = spans[i];
            const BlitArea::Columns shown = area.shownColumns(span.x, span.length);
            if (shown.empty())
                continue;
            uint8_t* out = area.landing16(target, row, shown.from);
            // Starting part-way into a span skips as many stored pixels as there are columns cut
            // off on its left.
            const uint32_t first = span.first + uint32_t(shown.from - span.x);
            if (span.copied)
                std::memcpy(out, &opaque[first], 2 * size_t(shown.to - shown.from));
            else
                blendRun<Lanes>(out, &mixed[first], shown.to - shown.from);
        }
    }
}

#if KERNELS_HAVE_AVX2_COPIES
KERNELS_AVX512 void AlphaRuns::drawRowsAvx512(const BlitArea& area, SDL_Surface& target) const
{
    drawRows<16>(area, target);
}

KERNELS_AVX2 void AlphaRuns::drawRowsAvx2(const BlitArea& area, SDL_Surface& target) const
{
    drawRows<8>(area, target);
}
#endif

void AlphaRuns::draw(const BlitArea& area, SDL_Surface& target) const
{
    if (area.empty())
        return;
#if KERNELS_HAVE_AVX2_COPIES
    // The widest lane count the CPU checks allow wins; 4 lanes serve every other build and
    // machine.
    if (kernelsMayUseAvx512())
        return drawRowsAvx512(area, target);
    if (kernelsMayUseAvx2())
        return drawRowsAvx2(area, target);
#endif
    drawRows<4>(area, target);
}
