#include "show/LogoBlur.h"

#include <SDL.h>

#include <cstddef>
#include <vector>

#include "media/Surface.h"
#include "sdl/SdlAdapter.h"

const SDL_PixelFormat& blurFormat()
{
    return packedPixelFormat(32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
}

namespace {

constexpr int channels = 4;
constexpr int frameWidth = 640;
constexpr int frameHeight = 480;

// Running sums of one row: sums[(x + 1) * channels + c] holds the sum of
// channel c over columns 0..x, so any window costs two reads.
void sumRow(const uint8_t* row, int width, std::vector<uint32_t>& sums)
{
    sums.assign(static_cast<size_t>(width + 1) * channels, 0);
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < channels; ++c) {
            sums[(x + 1) * channels + c] = sums[x * channels + c] + row[x * channels + c];
        }
    }
}

int clampColumn(int column, int width)
{
    return column < 0 ? 0 : (column > width ? width : column);
}

// Holds a Surface's pixels for direct access while it lives. ready() is
// false when SDL refused a lock the surface needs: the pixels are off limits.
class PixelAccess {
public:
    explicit PixelAccess(Surface& surface)
        : surface_(surface), ready_(surface.surface != nullptr)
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

}  // namespace

void blurRows(const uint8_t* source, int sourcePitch, uint8_t* target, int targetPitch,
              int width, int height, int step, int frame)
{
    const int reach = step * frame;          // columns right of x in the window
    const uint32_t divisor = 2 + 2 * reach;  // window width, also at the edges
    std::vector<uint32_t> sums;
    for (int y = 0; y < height; ++y) {
        sumRow(source + static_cast<std::ptrdiff_t>(y) * sourcePitch, width, sums);
        uint8_t* out = target + static_cast<std::ptrdiff_t>(y) * targetPitch;
        for (int x = 0; x < width; ++x) {
            const int first = clampColumn(x - 1 - reach, width);
            const int end = clampColumn(x + reach + 1, width);
            for (int c = 0; c < channels; ++c) {
                const uint32_t sum = sums[end * channels + c] - sums[first * channels + c];
                out[x * channels + c] = static_cast<uint8_t>(sum / divisor);
            }
        }
    }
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
        if (from->format->BytesPerPixel == channels && to->format->BytesPerPixel == channels &&
            from->w <= to->w && from->h <= to->h) {
            PixelAccess source(picture);
            frame.pixelsWillChange();
            PixelAccess target(frame);
            if (source.ready() && target.ready()) {
                blurRows(picture.row(0), from->pitch, frame.row(0), to->pitch,
                         from->w, from->h, step, index);
            }
        }
    }
    frame.toDisplayFormatAlpha();
    frame.setAlpha(255, true);
}
