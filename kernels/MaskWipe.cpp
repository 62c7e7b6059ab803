#include "kernels/MaskWipe.h"

#include <SDL.h>

#include <cstring>
#include <type_traits>

#include "kernels/CpuFeatures.h"

#if KERNELS_HAVE_AVX2_COPIES
// GCC 12 warns about the undefined pass-through operand inside some AVX-512
// intrinsics (its bug 105593); the operand is never read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
#include "kernels/DisplayKernels.h"
#include "kernels/PixelAccess.h"
#include "kernels/PixelKernels.h"
#include "kernels/WipeWeights.h"
#include "media/Surface.h"

// Every helper of the pixel loops is inlined into wipeArea, so that each
// machine-specific copy of it is compiled whole for its instruction set.
#define WIPE_INLINE inline __attribute__((always_inline))

namespace {

constexpr int WIPE_WIDTH = 640;
constexpr int WIPE_HEIGHT = 480;

// Mask pixels are judged 16 at a time: a run whose grey levels all weigh 0 is
// skipped and one whose levels all weigh 255 is copied whole, so only the
// runs that cross the soft band pay for per-pixel work.
constexpr int RUN = 16;
static_assert(WIPE_WIDTH % RUN == 0, "the wipe width must be whole runs");
typedef uint8_t Levels __attribute__((vector_size(RUN)));

WIPE_INLINE bool anyLane(Levels lanes)
{
    uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

WIPE_INLINE bool allLanes(Levels lanes)
{
    uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] & halves[1]) == ~uint64_t(0);
}

// How one run of mask levels is to be drawn.
enum class RunKind { keep, copy, mixed };

class RunClassifier {
public:
    explicit RunClassifier(const WipeWeights& weights)
        : visibleFrom(weights.firstVisible()), fullFrom(weights.firstFull()),
          visibleLevel(Levels{} + uint8_t(visibleFrom)), fullLevel(Levels{} + uint8_t(fullFrom))
    {
    }

    WIPE_INLINE RunKind classify(const uint8_t* levels) const
    {
        if (visibleFrom > 255)
            return RunKind::keep;
        Levels run;
        std::memcpy(&run, levels, sizeof run);
        if (visibleFrom > 0 && !anyLane(Levels(run >= visibleLevel)))
            return RunKind::keep;
        if (fullFrom < 256 && allLanes(Levels(run >= fullLevel)))
            return RunKind::copy;
        return RunKind::mixed;
    }

private:
    int visibleFrom;
    int fullFrom;
    Levels visibleLevel;   // visibleFrom as a lane value, when it is 1..255
    Levels fullLevel;      // fullFrom as a lane value, when it is 0..255
};

// A run that crosses the soft band, blended without branches four pixels at
// a time. Lanes of weight 0 keep the destination pixel whole (the 5-5-5 blend
// would drop its unused top bit) and lanes of weight 255 take the source's.
template <class Pixel>
WIPE_INLINE void blendMixedRun(uint8_t* destination, const uint8_t* source, const uint8_t* levels,
                               const WipeWeights& weights)
{
    using Store = typename Pixel::Store;
    constexpr int size = Store::bytesPerPixel;
    for (int i = 0; i < RUN; i += PIXEL_LANES) {
        const PixelLanes weight = {weights[levels[i]], weights[levels[i + 1]], weights[levels[i + 2]],
                                   weights[levels[i + 3]]};
        const PixelLanes from = Store::load4(source + i * size);
        const PixelLanes to = Store::load4(destination + i * size);
        const PixelLanes full = PixelLanes(weight == 255u);
        const PixelLanes none = PixelLanes(weight == 0u);
        const PixelLanes blended = Pixel::blend(from, to, weight);
        Store::store4(destination + i * size, (from & full) | (to & none) | (blended & ~(full | none)));
    }
}

// The palette format cannot blend: a pixel takes the source where its weight
// exceeds the ordered 4x4 threshold 32 x ((x | y) & 3). Weights never fall
// as the grey level rises, so "weight > threshold" is "level >= the first
// level whose weight exceeds it"; runs start at multiples of 16, so a row
// has one such level per lane.
class OrderedPattern {
public:
    explicit OrderedPattern(const WipeWeights& weights)
    {
        for (int k = 0; k < 4; ++k) {
            int level = 0;
            while (level < 256 && weights[uint8_t(level)] <= 32 * k)
                ++level;
            firstCopied[k] = level;
        }
    }

    // Lanes of a run in row y: the level from which each copies, and which
    // lanes copy at all (none does when no level passes its threshold).
    void forRow(int y, Levels& fromLevel, Levels& copies) const
    {
        for (int i = 0; i < RUN; ++i) {
            const int level = firstCopied[(i | y) & 3];
            fromLevel[i] = uint8_t(level < 256 ? level : 255);
            copies[i] = level < 256 ? 0xFF : 0;
        }
    }

private:
    int firstCopied[4];
};

WIPE_INLINE void copyOrderedRun(uint8_t* destination, const uint8_t* source, const uint8_t* levels, Levels fromLevel,
                                Levels copies)
{
    Levels level, from, to;
    std::memcpy(&level, levels, sizeof level);
    std::memcpy(&from, source, sizeof from);
    std::memcpy(&to, destination, sizeof to);
    const Levels copy = Levels(level >= fromLevel) & copies;
    to = (from & copy) | (to & ~copy);
    std::memcpy(destination, &to, sizeof to);
}

// The top-left 640x480 of the locked destination and mask, and the source's
// rows.
struct WipeArea {
    uint8_t* destination;
    WipeSourceRows& source;
    const uint8_t* mask;
    size_t destinationPitch, maskPitch;
};

// A locked source surface's rows as they stand.
class SurfaceRows final : public WipeSourceRows {
public:
    SurfaceRows(const uint8_t* pixels, size_t pitch) : pixels(pixels), pitch(pitch) {}
    const uint8_t* row(int y, const uint8_t*, int) override { return pixels + y * pitch; }

private:
    const uint8_t* pixels;
    size_t pitch;
};

template <class Pixel>
WIPE_INLINE void wipeArea(const WipeArea& area, const WipeWeights& weights)
{
    constexpr int size = Pixel::Store::bytesPerPixel;
    const RunClassifier classifier(weights);
    const OrderedPattern pattern(weights);
    for (int y = 0; y < WIPE_HEIGHT; ++y) {
        uint8_t* toRow = area.destination + y * area.destinationPitch;
        const uint8_t* levelRow = area.mask + y * area.maskPitch;
        const uint8_t* fromRow = area.source.row(y, levelRow, weights.firstVisible());
        Levels fromLevel{}, copies{};
        if constexpr (Pixel::orderedWipe)
            pattern.forRow(y, fromLevel, copies);
        for (int x = 0; x < WIPE_WIDTH; x += RUN) {
            switch (classifier.classify(levelRow + x)) {
            case RunKind::keep: break;
            case RunKind::copy: std::memcpy(toRow + x * size, fromRow + x * size, RUN * size); break;
            case RunKind::mixed:
                if constexpr (Pixel::orderedWipe)
                    copyOrderedRun(toRow + x, fromRow + x, levelRow + x, fromLevel, copies);
                else
                    blendMixedRun<Pixel>(toRow + x * size, fromRow + x * size, levelRow + x, weights);
                break;
            }
        }
    }
}

// The 5-6-5 format on wide vectors: every weight blends by one formula,
// the weight taken in 32nds with 0 for a kept pixel (spreading and folding
// give the destination back whole) and 32 for a copied one
// (d + (s - d) x 32 / 32 is s in every field), so a chunk that crosses the
// band needs no selection. Chunks of Lanes pixels are judged, skipped and
// copied as the 16-pixel runs above are.
class Weights565 {
public:
    explicit Weights565(const WipeWeights& weights)
    {
        for (int level = 0; level < 256; ++level) {
            const uint8_t weight = weights[uint8_t(level)];
            thirtySeconds[level] = weight == 255 ? 32 : weight >> 3;
        }
    }
    uint32_t operator[](uint8_t level) const { return thirtySeconds[level]; }
    const uint8_t* table() const { return thirtySeconds; }

private:
    uint8_t thirtySeconds[256];
};

template <int Lanes>
struct Lanes565;
template <>
struct Lanes565<32> {
    typedef uint8_t Levels __attribute__((vector_size(32)));
    typedef uint16_t Pixels __attribute__((vector_size(64)));
    typedef uint32_t Words __attribute__((vector_size(128)));
};
template <>
struct Lanes565<64> {
    typedef uint8_t Levels __attribute__((vector_size(64)));
    typedef uint16_t Pixels __attribute__((vector_size(128)));
    typedef uint32_t Words __attribute__((vector_size(256)));
};

template <int Lanes>
WIPE_INLINE RunKind classifyChunk(const uint8_t* levels, int visibleFrom, int fullFrom)
{
    using Levels = typename Lanes565<Lanes>::Levels;
    if (visibleFrom > 255)
        return RunKind::keep;
    Levels chunk;
    std::memcpy(&chunk, levels, sizeof chunk);
    if (visibleFrom > 0) {
        const Levels visible = Levels(chunk >= uint8_t(visibleFrom));
        uint64_t any = 0;
        uint64_t words[Lanes / 8];
        std::memcpy(words, &visible, sizeof words);
        for (uint64_t word : words)
            any |= word;
        if (any == 0)
            return RunKind::keep;
    }
    if (fullFrom < 256) {
        const Levels full = Levels(chunk >= uint8_t(fullFrom));
        uint64_t all = ~uint64_t(0);
        uint64_t words[Lanes / 8];
        std::memcpy(words, &full, sizeof words);
        for (uint64_t word : words)
            all &= word;
        if (all == ~uint64_t(0))
            return RunKind::copy;
    }
    return RunKind::mixed;
}

template <int Lanes>
WIPE_INLINE void blendChunk565(uint8_t* destination, const uint8_t* source, const uint8_t* levels,
                               const Weights565& weights)
{
    using Pixels = typename Lanes565<Lanes>::Pixels;
    using Words = typename Lanes565<Lanes>::Words;
    constexpr uint32_t spreadMask = Pixel16::spreadMask;
    Words k;
    for (int i = 0; i < Lanes; ++i)
        k[i] = weights[levels[i]];
    Pixels from, to;
    std::memcpy(&from, source, sizeof from);
    std::memcpy(&to, destination, sizeof to);
    Words s = __builtin_convertvector(from, Words);
    Words d = __builtin_convertvector(to, Words);
    s = (s | s << 16) & spreadMask;
    d = (d | d << 16) & spreadMask;
    d = ((((s - d) * k) >> 5) + d) & spreadMask;
    d |= d >> 16;
    to = __builtin_convertvector(d, Pixels);
    std::memcpy(destination, &to, sizeof to);
}

template <int Lanes>
WIPE_INLINE void wipeArea565(const WipeArea& area, const WipeWeights& weights)
{
    static_assert(WIPE_WIDTH % Lanes == 0, "the wipe width must be whole chunks");
    const Weights565 thirtySeconds(weights);
    const int visibleFrom = weights.firstVisible(), fullFrom = weights.firstFull();
    for (int y = 0; y < WIPE_HEIGHT; ++y) {
        uint8_t* toRow = area.destination + y * area.destinationPitch;
        const uint8_t* levelRow = area.mask + y * area.maskPitch;
        const uint8_t* fromRow = area.source.row(y, levelRow, weights.firstVisible());
        for (int x = 0; x < WIPE_WIDTH; x += Lanes) {
            switch (classifyChunk<Lanes>(levelRow + x, visibleFrom, fullFrom)) {
            case RunKind::keep: break;
            case RunKind::copy: std::memcpy(toRow + 2 * x, fromRow + 2 * x, 2 * Lanes); break;
            case RunKind::mixed:
                blendChunk565<Lanes>(toRow + 2 * x, fromRow + 2 * x, levelRow + x, thirtySeconds);
                break;
            }
        }
    }
}

#if KERNELS_HAVE_AVX2_COPIES
// The same loops compiled for AVX2 machines (wider, fewer instructions for
// the 32-bit multiplications and conversions); chosen once per call. The
// 5-6-5 format, the display's, takes the chunked loop: 32 pixels at a time
// on AVX2, 64 on AVX-512.
template <class Pixel>
KERNELS_AVX2 void wipeAreaAvx2(const WipeArea& area, const WipeWeights& weights)
{
    if constexpr (std::is_same_v<Pixel, Pixel16>)
        wipeArea565<32>(area, weights);
    else
        wipeArea<Pixel>(area, weights);
}

KERNELS_AVX512 void wipeArea565Avx512(const WipeArea& area, const WipeWeights& weights)
{
    wipeArea565<64>(area, weights);
}

// 16 pixels of a 64-pixel chunk: their weights in 32nds are bytes 16q to
// 16q + 15 of weights32.
template <int Quarter>
KERNELS_AVX512VBMI inline void blendQuarter565(uint8_t* destination, const uint8_t* source, __m512i weights32)
{
    const __m512i spreadMask = _mm512_set1_epi32(int(Pixel16::spreadMask));
    const __m512i k = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(weights32, Quarter));
    __m512i s = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 32 * Quarter)));
    __m512i d = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination + 32 * Quarter)));
    s = _mm512_and_si512(_mm512_or_si512(s, _mm512_slli_epi32(s, 16)), spreadMask);
    d = _mm512_and_si512(_mm512_or_si512(d, _mm512_slli_epi32(d, 16)), spreadMask);
    d = _mm512_and_si512(_mm512_add_epi32(_mm512_srli_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(s, d), k), 5), d),
                         spreadMask);
    d = _mm512_or_si512(d, _mm512_srli_epi32(d, 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + 32 * Quarter), _mm512_cvtepi32_epi16(d));
}

// The chunked 5-6-5 loop with the weights of 64 levels looked up by two
// byte permutes and a blend on the level's top bit.
KERNELS_AVX512VBMI void wipeArea565Vbmi(const WipeArea& area, const WipeWeights& weights)
{
    constexpr int chunk = 64;
    const int visibleFrom = weights.firstVisible(), fullFrom = weights.firstFull();
    if (visibleFrom > 255)
        return;   // every level keeps the destination
    const Weights565 thirtySeconds(weights);
    const uint8_t* table = thirtySeconds.table();
    const __m512i lowTable0 = _mm512_loadu_si512(table), lowTable1 = _mm512_loadu_si512(table + 64);
    const __m512i highTable0 = _mm512_loadu_si512(table + 128), highTable1 = _mm512_loadu_si512(table + 192);
    const __m512i visibleLevel = _mm512_set1_epi8(char(visibleFrom));
    const __m512i fullLevel = _mm512_set1_epi8(char(fullFrom < 256 ? fullFrom : 0));
    for (int y = 0; y < WIPE_HEIGHT; ++y) {
        uint8_t* toRow = area.destination + y * area.destinationPitch;
        const uint8_t* levelRow = area.mask + y * area.maskPitch;
        const uint8_t* fromRow = area.source.row(y, levelRow, weights.firstVisible());
        for (int x = 0; x < WIPE_WIDTH; x += chunk) {
            const __m512i levels = _mm512_loadu_si512(levelRow + x);
            if (visibleFrom > 0 && _mm512_cmpge_epu8_mask(levels, visibleLevel) == 0)
                continue;
            uint8_t* to = toRow + 2 * x;
            const uint8_t* from = fromRow + 2 * x;
            if (fullFrom < 256 && _mm512_cmpge_epu8_mask(levels, fullLevel) == ~__mmask64(0)) {
                _mm512_storeu_si512(to, _mm512_loadu_si512(from));
                _mm512_storeu_si512(to + 64, _mm512_loadu_si512(from + 64));
                continue;
            }
            const __m512i low = _mm512_permutex2var_epi8(lowTable0, levels, lowTable1);
            const __m512i high = _mm512_permutex2var_epi8(highTable0, levels, highTable1);
            const __m512i weights32 = _mm512_mask_blend_epi8(_mm512_movepi8_mask(levels), low, high);
            blendQuarter565<0>(to, from, weights32);
            blendQuarter565<1>(to, from, weights32);
            blendQuarter565<2>(to, from, weights32);
            blendQuarter565<3>(to, from, weights32);
        }
    }
}
#endif

template <class Pixel>
void wipeAreaOnThisMachine(const WipeArea& area, const WipeWeights& weights)
{
#if KERNELS_HAVE_AVX2_COPIES
    if constexpr (std::is_same_v<Pixel, Pixel16>) {
        if (kernelsMayUseAvx512Vbmi())
            return wipeArea565Vbmi(area, weights);
        if (kernelsMayUseAvx512())
            return wipeArea565Avx512(area, weights);
    }
    if (kernelsMayUseAvx2())
        return wipeAreaAvx2<Pixel>(area, weights);
#endif
    wipeArea<Pixel>(area, weights);
}

}   // namespace

template <class Pixel>
void PixelKernelSet<Pixel>::wipe(Surface& destination, Surface& source, int position, Surface& mask, int softness) const
{
    SDL_Surface* from = source.surface;
    if (!coversArea(from, WIPE_WIDTH, WIPE_HEIGHT, Pixel::Store::bytesPerPixel))
        return;
    const PixelLock sourceLock(from);
    if (!sourceLock)
        return;
    SurfaceRows rows(static_cast<const uint8_t*>(from->pixels), size_t(from->pitch));
    wipe(destination, rows, position, mask, softness);
}

template <class Pixel>
void PixelKernelSet<Pixel>::wipe(Surface& destination, WipeSourceRows& source, int position, Surface& mask,
                                 int softness) const
{
    constexpr int size = Pixel::Store::bytesPerPixel;
    SDL_Surface* to = destination.surface;
    SDL_Surface* grey = mask.surface;
    if (!coversArea(to, WIPE_WIDTH, WIPE_HEIGHT, size) || !coversGreyArea(grey, WIPE_WIDTH, WIPE_HEIGHT))
        return;

    const PixelLock destinationLock(to);
    if (!destinationLock)
        return;
    const PixelLock maskLock(grey);
    if (!maskLock)
        return;

    const WipeArea area = {static_cast<uint8_t*>(to->pixels), source, static_cast<const uint8_t*>(grey->pixels),
                           size_t(to->pitch), size_t(grey->pitch)};
    wipeAreaOnThisMachine<Pixel>(area, WipeWeights(position, softness));
}

#define INSTANTIATE_WIPES(Pixel)                                                                                       \
    template void PixelKernelSet<Pixel>::wipe(Surface&, Surface&, int, Surface&, int) const;                           \
    template void PixelKernelSet<Pixel>::wipe(Surface&, WipeSourceRows&, int, Surface&, int) const;
INSTANTIATE_WIPES(Pixel8)
INSTANTIATE_WIPES(Pixel15)
INSTANTIATE_WIPES(Pixel16)
INSTANTIATE_WIPES(Pixel24)
INSTANTIATE_WIPES(Pixel32)
#undef INSTANTIATE_WIPES

void maskWipe(Surface& destination, Surface& source, int position, Surface& mask, int softness)
{
    destination.pixelsWillChange();
    onDisplayKernels([&](const auto& kernels) { kernels.wipe(destination, source, position, mask, softness); });
}
