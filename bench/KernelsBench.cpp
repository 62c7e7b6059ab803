// Times the pixel kernels on 640x480 surfaces (512x512 buffers, 480 rows
// drawn, for the rotozoom) in each display format, and reports every time as
// a multiple of one memcpy of a 640x480x16 frame measured in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/MemcpyRatio.h"
#include "kernels/FeedbackRotozoom.h"
#include "kernels/PixelDispatch.h"
#include "kernels/TextWriter.h"
#include "media/Screen.h"
#include "media/Surface.h"

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
// Each iteration of the snow benchmark plots every flake twice, once as 1x1 and once as 2x2.
constexpr int FLAKES = 1000;
// The demo's transitions use softness 10 (two of them) and 50 (one).
constexpr int NARROW_BAND = 10;
constexpr int WIDE_BAND = 50;

// Depth and channel masks for SDL_CreateRGBSurface; the 8-bit entry has zero masks, which makes a
// palettized surface.
struct Format {
    const char* name;
    int depth;
    uint32_t red, green, blue;
};

const Format FORMATS[] = {
    {"8bit", 8, 0, 0, 0},
    {"15bit", 16, 0x7C00, 0x03E0, 0x001F},
    {"16bit", 16, 0xF800, 0x07E0, 0x001F},
    {"24bit", 24, 0xFF0000, 0x00FF00, 0x0000FF},
    {"32bit", 32, 0xFF0000, 0x00FF00, 0x0000FF},
};

// Exits the whole process on failure, since no benchmark can run without its surfaces.
SDL_Surface* createSurface(int width, int height, int depth, uint32_t red, uint32_t green, uint32_t blue)
{
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, depth, red, green, blue, 0);
    if (surface == nullptr) {
        std::fprintf(stderr, "cannot create a %ix%ix%i surface: %s\n", width, height, depth, SDL_GetError());
        std::exit(1);
    }
    return surface;
}

// Every byte, pitch padding included, gets a random value, so the contents depend on the engine's
// state and on the order of the calls.
void fillNoise(SDL_Surface* surface, std::mt19937& random)
{
    uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
    for (size_t i = 0; i < size_t(surface->h) * surface->pitch; ++i)
        pixels[i] = uint8_t(random());
}

// A transition mask as the demo's grey picture has it: smooth, a diagonal
// gradient with ripples, so that the soft band is a strip across the frame.
void fillSmoothMask(SDL_Surface* mask)
{
    uint8_t* pixels = static_cast<uint8_t*>(mask->pixels);
    for (int y = 0; y < mask->h; ++y) {
        for (int x = 0; x < mask->w; ++x) {
            // At (0,0) the ripple is 8 and the level 16; the gradient term alone reaches 239 at
            // (639,479), and the clamp catches ripples that push the level past 0..255.
            const int ripple = int(8 * std::sin(x * 0.03) + 8 * std::cos(y * 0.05));
            const int level = (x + y) * 240 / (WIDTH + HEIGHT) + ripple + 8;
            // The mask is 8-bit, so a pixel is one byte at row * pitch + column.
            pixels[size_t(y) * mask->pitch + x] = uint8_t(std::clamp(level, 0, 255));
        }
    }
}

// The surfaces of one display format; the display surface is what SCREEN
// holds while a kernel of that format is timed.
struct FormatScene {
    Surface display, source;

    // The display is filled before the source from the shared engine, so the order of construction
    // fixes both surfaces' contents.
    explicit FormatScene(const Format& format, std::mt19937& random)
    {
        display.surface = createSurface(WIDTH, HEIGHT, format.depth, format.red, format.green, format.blue);
        source.surface = createSurface(WIDTH, HEIGHT, format.depth, format.red, format.green, format.blue);
        fillNoise(display.surface, random);
        fillNoise(source.surface, random);
    }
};

struct Scenes {
    // Seed 1 makes the noise, the jitter and the flake positions the same on every run, provided
    // the constructor keeps its order.
    std::mt19937 random{1};
    std::vector<std::unique_ptr<FormatScene>> formats;
    Surface smoothMask, noiseMask, feedbackFrom, feedbackTo;
    std::vector<int> flakeX, flakeY;

    Scenes()
    {
        for (const Format& format : FORMATS)
            formats.push_back(std::make_unique<FormatScene>(format, random));
        smoothMask.surface = createSurface(WIDTH, HEIGHT, 8, 0, 0, 0);
        fillSmoothMask(smoothMask.surface);
        noiseMask.surface = createSurface(WIDTH, HEIGHT, 8, 0, 0, 0);
        fillNoise(noiseMask.surface, random);
        // The feedback buffers are 5-6-5 whatever the format, so the rotozoom is only timed at 16
        // bits.
        feedbackFrom.surface = createSurface(512, 512, 16, 0xF800, 0x07E0, 0x001F);
        feedbackTo.surface = createSurface(512, 512, 16, 0xF800, 0x07E0, 0x001F);
        fillNoise(feedbackFrom.surface, random);
        // Fills the global jitter table with -1, 0 or 1.
        for (auto& row : jitter)
            for (int32_t& shake : row)
                shake = int32_t(random() % 3) - 1;
        for (int i = 0; i < FLAKES; ++i) {
            flakeX.push_back(int(random() % WIDTH));
            flakeY.push_back(int(random() % HEIGHT));
        }
    }
};

// Built on the first call, and every benchmark makes that call before its timing loop, so creating
// and filling the surfaces stays out of the timings.
Scenes& scenes()
{
    static Scenes instance;
    return instance;
}

// SCREEN shows the format's display surface while one benchmark runs.
class DisplayScope {
public:
    // A kernel that reads SCREEN sees the display surface of the format being timed; the
    // destructor clears it again when the benchmark ends.
    explicit DisplayScope(FormatScene& scene) { SCREEN.surface = scene.display.surface; }
    ~DisplayScope() { SCREEN.surface = nullptr; }
};

void BM_MaskWipe(benchmark::State& state, int formatIndex, int position, int softness, bool noiseMask)
{
    FormatScene& scene = *scenes().formats[formatIndex];
    // The noise mask scatters the soft band over the whole frame instead of a diagonal strip.
    Surface& mask = noiseMask ? scenes().noiseMask : scenes().smoothMask;
    DisplayScope display(scene);
    for (auto _ : state) {
        maskWipe(scene.display, scene.source, position, mask, softness);
        benchmark::ClobberMemory();
    }
}

void BM_FillPlasma(benchmark::State& state, int formatIndex)
{
    FormatScene& scene = *scenes().formats[formatIndex];
    DisplayScope display(scene);
    // Starts from a fixed clock and adds 16.7 ms per call, as at 60 Hz, so each call draws a
    // different plasma frame.
    SCREEN.elapsed = 123456.0;
    for (auto _ : state) {
        fillPlasma(scene.display);
        SCREEN.elapsed += 16.7;
        benchmark::ClobberMemory();
    }
}

void BM_Snow(benchmark::State& state, int formatIndex)
{
    FormatScene& scene = *scenes().formats[formatIndex];
    const std::vector<int>& xs = scenes().flakeX;
    const std::vector<int>& ys = scenes().flakeY;
    DisplayScope display(scene);
    for (auto _ : state) {
        for (int i = 0; i < FLAKES; ++i)
            plotPixel(scene.display, xs[i], ys[i], 0xFFFFFFFF);
        // Reuses the flake arrays with the coordinates swapped, with the row reduced modulo HEIGHT
        // so it stays below 480.
        for (int i = 0; i < FLAKES; ++i)
            plotPixel2x2(scene.display, ys[i], xs[i] % HEIGHT, 0xFFFFFFFF);
        benchmark::ClobberMemory();
    }
}

void BM_DrawText(benchmark::State& state, int formatIndex)
{
    FormatScene& scene = *scenes().formats[formatIndex];
    // Sets no DisplayScope and draws straight onto the SDL surface of the 640x480 display.
    for (auto _ : state) {
        drawText(scene.display.surface, 0, 0, "FPS:60", 0xFFFFFFFF);
        benchmark::ClobberMemory();
    }
}

void BM_FeedbackRotozoom(benchmark::State& state)
{
    Scenes& all = scenes();
    float angle = 0;
    // feedbackFrom never changes, so each call reads the same noise, while angle moves the second
    // argument between -2 and 2.
    for (auto _ : state) {
        feedbackRotozoom(all.feedbackTo, 0.98, 2 * std::sin(angle), all.feedbackFrom, -1, -1);
        angle += 0.01f;
        benchmark::ClobberMemory();
    }
}

void registerAll()
{
    bench::addMemcpyReference();
    // Adds eight benchmarks per format: three wipe positions at softness 10, softness 50 on both
    // masks, plasma, snow and text. With the memcpy reference and the rotozoom that makes 42.
    for (int f = 0; f < int(std::size(FORMATS)); ++f) {
        const std::string format = FORMATS[f].name;
        for (int position : {0, 128, 256})
            bench::add("maskWipe/" + format + "/" + std::to_string(position), BM_MaskWipe, f, position, NARROW_BAND,
                       false);
        bench::add("maskWipe/" + format + "/128/softness50", BM_MaskWipe, f, 128, WIDE_BAND, false);
        bench::add("maskWipe/" + format + "/128/softness50/noiseMask", BM_MaskWipe, f, 128, WIDE_BAND, true);
        bench::add("fillPlasma/" + format, BM_FillPlasma, f);
        bench::add("snow/" + format, BM_Snow, f);
        bench::add("drawText/" + format, BM_DrawText, f);
    }
    bench::add("feedbackRotozoom/16bit", BM_FeedbackRotozoom);
}

}   // namespace

int main(int argc, char** argv)
{
    // Registration has to come first, because runWithRatios initializes the library and runs
    // whatever is registered.
    registerAll();
    const int status = bench::runWithRatios(argc, argv);
    // Clears SCREEN so it no longer refers to any benchmark surface.
    SCREEN.surface = nullptr;
    return status;
}
