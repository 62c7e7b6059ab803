#include "show/LogoBlur.h"

#include <SDL.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "kernels/CpuFeatures.h"
#include "media/Surface.h"
#include "sdl/SdlAdapter.h"

#if KERNELS_HAVE_AVX2_COPIES
#include <immintrin.h>
#endif

const SDL_PixelFormat& blurFormat()
{
    return packedPixelFormat(32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
}

namespace {

constexpr int channels = 4;
constexpr int frameWidth = 640;
constexpr int frameHeight = 480;

// Holds a Surface's pixels for direct access while it lives. ready() is
// false when SDL refused a lock the surface needs: the pixels are off limits.
class PixelAccess {
public:
    explicit PixelAccess(Surface& surface) : surface_(surface), ready_(surface.surface != nullptr)
    {
        if (ready_ && SDL_MUSTLOCK(surface.surface)) {
            ready_ = surface.lock();
        }
    }
    ~PixelAccess()
    {
        if (surface_.locked) {
            surface_.unlock();
        }
    }
    PixelAccess(const PixelAccess&) = delete;
    PixelAccess& operator=(const PixelAccess&) = delete;

    bool ready() const { return ready_; }

private:
    Surface& surface_;
    bool ready_;
};

}   // namespace

namespace {

// The running sums of one row, padded so that every window is the difference
// of two entries, with no clamping: entry (k x 4 + c) holds channel c summed
// over the row's columns before column k - pad, where k - pad is taken as 0
// below the row and as its width beyond it (columns outside add nothing).
// A window of x, columns x - 1 - reach to x + reach, is then entry x + 2 pad
// less entry x, pad being reach + 1.
typedef uint32_t PixelSums __attribute__((vector_size(16)));   // the 4 channels of a pixel

inline __attribute__((always_inline)) void padRunningSums(const uint8_t* row, int width, int pad, uint32_t* sums)
{
    PixelSums total = {};
    uint32_t* out = sums;
    for (int k = 0; k < pad; ++k, out += channels)
        std::memcpy(out, &total, sizeof total);
    for (int x = 0; x < width; ++x, out += channels) {
        std::memcpy(out, &total, sizeof total);
        const PixelSums pixel = {row[x * channels], row[x * channels + 1], row[x * channels + 2],
                                 row[x * channels + 3]};
        total += pixel;
    }
    for (int k = 0; k <= pad; ++k, out += channels)
        std::memcpy(out, &total, sizeof total);
}

// A sum s of a window of n columns, truncated after division by n: in single
// precision, (s + 0.5) x (1 / n) lies at least 0.5 / n (1 / 244 at n = 122)
// from either integer around s / n, while s < 2^24 is exact and the two
// roundings (of 1 / n and of the product) move it by less than
// 256 x 2^-23 = 1 / 32768. So truncating it gives s / n exactly, without a
// division per channel.
inline __attribute__((always_inline)) uint8_t windowAverage(uint32_t sum, float inverse)
{
    return uint8_t(int32_t((float(sum) + 0.5f) * inverse));
}

// Rows first to end of the picture, through a scratch of padded sums; each
// row's bytes from `vectorBytes` on averaged one by one (all of them
// here; the AVX2 copy does the leading ones eight pixels at a time).
inline __attribute__((always_inline)) void
blurRowRange(const uint8_t* source, int sourcePitch, uint8_t* target, int targetPitch, int width, int first, int end,
             int reach, uint32_t* sums, void (*averageLeading)(const uint32_t*, const uint32_t*, uint8_t*, int, float))
{
    const int pad = reach + 1;
    const float inverse = 1.0f / float(2 + 2 * reach);
    const int bytes = width * channels;
    const uint32_t* high = sums + 2 * pad * channels;
    for (int y = first; y < end; ++y) {
        padRunningSums(source + static_cast<std::ptrdiff_t>(y) * sourcePitch, width, pad, sums);
        uint8_t* out = target + static_cast<std::ptrdiff_t>(y) * targetPitch;
        int i = 0;
        if (averageLeading != nullptr) {
            i = bytes / 32 * 32;
            averageLeading(sums, high, out, i, inverse);
        }
        for (; i < bytes; ++i)
            out[i] = windowAverage(high[i] - sums[i], inverse);
    }
}

void blurRowRangePortable(const uint8_t* source, int sourcePitch, uint8_t* target, int targetPitch, int width,
                          int first, int end, int reach, uint32_t* sums)
{
    blurRowRange(source, sourcePitch, target, targetPitch, width, first, end, reach, sums, nullptr);
}

using RowRangeBlur = void (*)(const uint8_t*, int, uint8_t*, int, int, int, int, int, uint32_t*);

#if KERNELS_HAVE_AVX2_COPIES
// Eight window averages from the sums at `at`, as windowAverage makes them
// (the sums stay below 2^31, so they convert as signed).
KERNELS_AVX2 inline __m256i eightAverages(const uint32_t* low, const uint32_t* high, int at, __m256 scale)
{
    const __m256i sums = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(high + at)),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(low + at)));
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(sums), _mm256_set1_ps(0.5f)), scale));
}

// The first `bytes` (a multiple of 32) of a row, 32 at a time, packed back
// to bytes in order.
KERNELS_AVX2 void averageLeadingAvx2(const uint32_t* low, const uint32_t* high, uint8_t* out, int bytes, float inverse)
{
    const __m256 scale = _mm256_set1_ps(inverse);
    const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (int i = 0; i < bytes; i += 32) {
        const __m256i words =
            _mm256_packus_epi32(eightAverages(low, high, i, scale), eightAverages(low, high, i + 8, scale));
        const __m256i moreWords =
            _mm256_packus_epi32(eightAverages(low, high, i + 16, scale), eightAverages(low, high, i + 24, scale));
        const __m256i averages = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, moreWords), inOrder);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), averages);
    }
}

KERNELS_AVX2 void blurRowRangeAvx2(const uint8_t* source, int sourcePitch, uint8_t* target, int targetPitch, int width,
                                   int first, int end, int reach, uint32_t* sums)
{
    blurRowRange(source, sourcePitch, target, targetPitch, width, first, end, reach, sums, averageLeadingAvx2);
}

RowRangeBlur rowRangeBlurOnThisMachine()
{
    return kernelsMayUseAvx2() ? blurRowRangeAvx2 : blurRowRangePortable;
}
#else
RowRangeBlur rowRangeBlurOnThisMachine()
{
    return blurRowRangePortable;
}
#endif

// Entries of the padded sums of a row: width + 2 x pad + 1 pixels.
size_t sumEntries(int width, int reach)
{
    return static_cast<size_t>(width + 2 * (reach + 1) + 1) * channels;
}

// The lower rows of one frame, blurred on a second thread.
struct LowerRows {
    const uint8_t* source;
    int sourcePitch;
    uint8_t* target;
    int targetPitch;
    int width, first, end, reach;
    uint32_t* sums;
};

int blurLowerRows(void* data)
{
    const LowerRows& rows = *static_cast<const LowerRows*>(data);
    rowRangeBlurOnThisMachine()(rows.source, rows.sourcePitch, rows.target, rows.targetPitch, rows.width, rows.first,
                                rows.end, rows.reach, rows.sums);
    return 0;
}

}   // namespace

void blurRows(const uint8_t* source, int sourcePitch, uint8_t* target, int targetPitch, int width, int height, int step,
              int frame)
{
    const int reach = step * frame;   // columns right of x in the window
    std::vector<uint32_t> sums(sumEntries(width, reach));
    rowRangeBlurOnThisMachine()(source, sourcePitch, target, targetPitch, width, 0, height, reach, sums.data());
}

void blurRowsOnTwoThreads(const uint8_t* source, int sourcePitch, uint8_t* target, int targetPitch, int width,
                          int height, int step, int frame)
{
    const int reach = step * frame;
    // Both scratches made here: the second thread allocates nothing, so the
    // memory tracker, which belongs to the main thread, never meets it.
    std::vector<uint32_t> sums(2 * sumEntries(width, reach));
    const int half = height / 2;
    LowerRows lower = {
        source, sourcePitch, target, targetPitch, width, half, height, reach, sums.data() + sumEntries(width, reach)};
    SDL_Thread* helper = startThread(blurLowerRows, &lower);
    const RowRangeBlur blur = rowRangeBlurOnThisMachine();
    blur(source, sourcePitch, target, targetPitch, width, 0, helper != nullptr ? half : height, reach, sums.data());
    if (helper != nullptr)
        SDL_WaitThread(helper, nullptr);
}

void makeBlurFrame(Surface& frame, Surface& picture, int step, int index)
{
    frame.create(0, frameWidth, frameHeight, 32);
    frame.convertTo(blurFormat(), 0);
    if (frame.surface == nullptr || picture.surface == nullptr) {
        return;
    }
    {
        SDL_Surface* from = picture.surface;
        SDL_Surface* to = frame.surface;
        // Only 32-bit pixels no larger than the frame can be read and written.
        if (from->format->BytesPerPixel == channels && to->format->BytesPerPixel == channels && from->w <= to->w &&
            from->h <= to->h) {
            PixelAccess source(picture);
            frame.pixelsWillChange();
            PixelAccess target(frame);
            if (source.ready() && target.ready()) {
                blurRowsOnTwoThreads(picture.row(0), from->pitch, frame.row(0), to->pitch, from->w, from->h, step,
                                     index);
            }
        }
    }
    frame.toDisplayFormatAlpha();
    frame.setAlpha(255, true);
}
