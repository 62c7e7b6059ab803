/*
 * Produces the golden checksum lines. A running CRC-32 covers every mixed audio sample, and a
 * CRC-32 of the screen picture is taken every checkEvery frames and formatted into the object's
 * own text buffer.
 */
#include "capture/GoldenLines.h"

#include <SDL.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "media/Screen.h"

uint32_t pictureSum(const SDL_Surface& picture)
{
    uLong sum = crc32(0, nullptr, 0);
    const auto* pixels = static_cast<const Bytef*>(picture.pixels);
    for (int y = 0; y < picture.h; ++y)
        sum = crc32(sum, pixels + static_cast<ptrdiff_t>(y) * picture.pitch, static_cast<uInt>(picture.w * 2));
    return static_cast<uint32_t>(sum);
}

GoldenLines::GoldenLines(int64_t frames)
    : show(true), frames(frames), audioSum(static_cast<uint32_t>(crc32(0, nullptr, 0)))
{
    show.framesToSongEnd(0);
    show.start(0);
}

const char* GoldenLines::drawOneFrame()
{
    int16_t audio[samplesPerFrame * captureChannels];
    show.drawFrame(audio);
    audioSum =
        static_cast<uint32_t>(crc32(audioSum, reinterpret_cast<const Bytef*>(audio), static_cast<uInt>(sizeof audio)));
    const char* line = nullptr;
    // The picture is summed after drawFrame and before endFrame. The returned pointer aims into
    // text, which the next checked frame overwrites.
    if (drawn % checkEvery == 0) {
        std::snprintf(text, sizeof text, "frame %lld 0x%08x", static_cast<long long>(drawn),
                      pictureSum(*SCREEN.surface));
        line = text;
    }
    show.endFrame();
    ++drawn;
    return line;
}

std::string GoldenLines::audioLine() const
{
    char line[32];
    std::snprintf(line, sizeof line, "audio 0x%08x", audioSum);
    return line;
}

int goldenSecondsFrom(const char* text)
{
    // Refusing more than four characters keeps the value at 9999 or below, so it cannot overflow.
    // For example, "0100" gives 100, while "3601" and "12a" give 0.
    if (text == nullptr || *text == '\0' || std::strlen(text) > 4)
        return 0;
    int seconds = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return 0;
        seconds = seconds * 10 + (*c - '0');
    }
    return seconds >= 1 && seconds <= GoldenLines::longestSeconds ? seconds : 0;
}
