#pragma once
// Surfaces in each display format and the scopes the kernel tests run in.
#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "kernels/CpuFeatures.h"
#include "kernels/PixelAccess.h"
#include "media/Screen.h"
#include "tests/kernels/KernelReference.h"

struct FormatCase {
    const char* name;
    int depth;
    uint32_t red, green, blue;
    reference::Layout layout;   // what the kernels must treat a pixel as
};

inline std::ostream& operator<<(std::ostream& out, const FormatCase& format)
{
    return out << format.name;
}

// The five kernel sets, with the 16-bit display whose red field starts at
// bit 10 counted as 5-5-5.
inline const std::vector<FormatCase>& displayFormats()
{
    static const std::vector<FormatCase> formats = {
        {"8bit", 8, 0, 0, 0, reference::Layout::palette8},
        {"15bit", 15, 0x7C00, 0x03E0, 0x001F, reference::Layout::rgb555},
        {"16bitRshift10", 16, 0x7C00, 0x03E0, 0x001F, reference::Layout::rgb555},
        {"16bitRshift11", 16, 0xF800, 0x07E0, 0x001F, reference::Layout::rgb565},
        {"24bit", 24, 0xFF0000, 0x00FF00, 0x0000FF, reference::Layout::bytes24},
        {"32bit", 32, 0xFF0000, 0x00FF00, 0x0000FF, reference::Layout::word32},
    };
    return formats;
}

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

inline SurfacePtr makeSurface(const FormatCase& format, int width, int height)
{
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, format.depth, format.red, format.green, format.blue, 0);
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    return SurfacePtr(surface);
}

inline SurfacePtr makeGreySurface(int width, int height)
{
    return SurfacePtr(SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0));
}

inline std::vector<uint8_t> bytesOf(const SDL_Surface* surface)
{
    const uint8_t* pixels = static_cast<const uint8_t*>(surface->pixels);
    return std::vector<uint8_t>(pixels, pixels + size_t(surface->h) * surface->pitch);
}

// Equal byte buffers, or where they first differ.
inline testing::AssertionResult sameBytes(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size();
    const size_t at = size_t(std::mismatch(actual.begin(), actual.end(), expected.begin()).first - actual.begin());
    return testing::AssertionFailure() << "first difference at byte " << at << ": " << int(actual[at]) << " instead of "
                                       << int(expected[at]);
}

inline void fillRandom(SDL_Surface* surface, std::mt19937& random)
{
    uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
    for (size_t i = 0; i < size_t(surface->h) * surface->pitch; ++i)
        pixels[i] = uint8_t(random());
}

// SCREEN holds the given surface as its display surface for one scope; it
// never frees it, the test does.
class DisplayScope {
public:
    explicit DisplayScope(SDL_Surface* display) { SCREEN.surface = display; }
    ~DisplayScope() { SCREEN.surface = nullptr; }
    DisplayScope(const DisplayScope&) = delete;
    DisplayScope& operator=(const DisplayScope&) = delete;
};

// Every surface lock is refused for one scope.
class LockRefusalScope {
public:
    LockRefusalScope()
    {
        setSurfaceLockFunction([](SDL_Surface*) { return -1; });
    }
    ~LockRefusalScope() { setSurfaceLockFunction(nullptr); }
    LockRefusalScope(const LockRefusalScope&) = delete;
    LockRefusalScope& operator=(const LockRefusalScope&) = delete;
};

// Runs body on each copy of the loops the machine has: AVX-512 with VBMI,
// AVX-512 without it, AVX2, and the portable loops.
template <class Body>
void onEveryLoopVariant(Body body)
{
    const char* const names[] = {"AVX-512 VBMI loops allowed", "AVX-512 loops without VBMI", "AVX2 loops allowed",
                                 "portable loops"};
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(names[variant]);
        allowAvx512VbmiKernels(variant == 0);
        allowAvx512Kernels(variant <= 1);
        allowAvx2Kernels(variant <= 2);
        body();
    }
    allowAvx512VbmiKernels(true);
    allowAvx512Kernels(true);
    allowAvx2Kernels(true);
}

// Random surfaces and masks of three kinds: noise, a smooth gradient with
// ripples (long runs of equal weight), and flat blocks.
inline void fillMask(SDL_Surface* mask, int kind, std::mt19937& random)
{
    uint8_t* pixels = static_cast<uint8_t*>(mask->pixels);
    const int blockLevel = int(random() % 256);
    for (int y = 0; y < mask->h; ++y) {
        for (int x = 0; x < mask->w; ++x) {
            uint8_t level;
            if (kind == 0)
                level = uint8_t(random());
            else if (kind == 1)
                level = uint8_t((x + y) * 255 / 1118 + int(8 * std::sin(x * 0.05)) + 8);
            else
                level = uint8_t(((x / 32 + y / 16) & 1) ? blockLevel : 255 - blockLevel);
            pixels[size_t(y) * mask->pitch + x] = level;
        }
    }
}

// Restores SCREEN's clock after a test sets it.
class ClockScope {
public:
    explicit ClockScope(double time) : saved(SCREEN.elapsed) { SCREEN.elapsed = time; }
    ~ClockScope() { SCREEN.elapsed = saved; }

private:
    double saved;
};
