// A small SDL2 program that exercises, in a browser, everything the show
// will need there: a 640x480 5-6-5 picture drawn by SDL's own blitters (a
// colour-keyed, half-transparent sprite read from a zip archive through
// minizip and zlib), a tone through the audio callback with 4096-sample
// buffers, and a golden mode that prints checksums a test can compare with
// the same program built for the desktop, among them the module library's
// mix of a small module composed in code.
//
//   selftest                 live: one frame per browser frame, with sound
//   selftest --golden S      S seconds at a fixed 60 frames a second, no
//                            audio device;
//                            prints "frame F 0x..." every 30 frames, then
//                            "audio 0x..." and "done"
//   selftest --sum F         (desktop) the picture checksum of frame F only
//
// Everything drawn or mixed uses integer arithmetic only, so the wasm build
// and the desktop build must agree to the bit.
#include "SmallModule.h"

#include <SDL.h>
#include <mikmod.h>
#include <unzip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
constexpr int mixRate = 44100;
constexpr int audioChannels = 2;
constexpr int audioBufferSamples = 4096;
// Samples per frame at 60 frames a second, as the show's capture mixes them.
constexpr int samplesPerFrame = mixRate / 60;
constexpr int checkEvery = 30;
constexpr const char* pakPath = "selftest.pak";
constexpr const char* spriteMember = "sprite.bmp";

// A sine-like tone from integers only: one parabola per half period, at
// half of full scale. The phase is a 32-bit fraction of a period.
class Tone {
public:
    explicit Tone(uint32_t hertz) : step_(static_cast<uint32_t>((uint64_t(hertz) << 32) / mixRate)) {}

    void mix(int16_t* out, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // x in [-32768, 32767]: the position within the half period.
            int32_t x = static_cast<int32_t>(phase_ >> 16) - 32768;
            int32_t half = x < 0 ? x + 16384 : x - 16384;                                 // -16384..16383
            int32_t shape = 16384 - static_cast<int32_t>((int64_t(half) * half) >> 14);   // 0..16384
            int16_t sample = static_cast<int16_t>(x < 0 ? shape : -shape);
            out[2 * i] = sample;
            out[2 * i + 1] = sample;
            phase_ += step_;
        }
    }

private:
    uint32_t step_;
    uint32_t phase_ = 0;
};

// The whole member of a zip archive, or an empty vector with a reason.
std::vector<unsigned char> readMember(const char* archive, const char* member, const char** reason)
{
    std::vector<unsigned char> bytes;
    unzFile zip = unzOpen(archive);
    if (!zip) {
        *reason = "cannot open the archive";
        return bytes;
    }
    unz_file_info info;
    if (unzLocateFile(zip, member, 2) != UNZ_OK ||
        unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        *reason = "no such member";
    } else if (info.uncompressed_size == 0 || info.uncompressed_size > (1u << 20)) {
        *reason = "member size out of range";
    } else if (unzOpenCurrentFile(zip) != UNZ_OK) {
        *reason = "cannot inflate the member";
    } else {
        bytes.resize(info.uncompressed_size);
        int got = unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        if (unzCloseCurrentFile(zip) != UNZ_OK || got != static_cast<int>(bytes.size())) {
            *reason = "the member is damaged";
            bytes.clear();
        }
    }
    unzClose(zip);
    return bytes;
}

// The sprite as a 5-6-5 surface with magenta as its colour key and half
// transparency, so that SDL's keyed blended blitter draws it.
SDL_Surface* loadSprite()
{
    const char* reason = "";
    std::vector<unsigned char> bmp = readMember(pakPath, spriteMember, &reason);
    if (bmp.empty()) {
        std::fprintf(stderr, "selftest: %s,%s: %s\n", pakPath, spriteMember, reason);
        return nullptr;
    }
    SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bmp.data(), static_cast<int>(bmp.size())), 1);
    if (!loaded) {
        std::fprintf(stderr, "selftest: sprite: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_Surface* sprite = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
    SDL_FreeSurface(loaded);
    if (!sprite)
        return nullptr;
    SDL_SetColorKey(sprite, SDL_TRUE, SDL_MapRGB(sprite->format, 255, 0, 255));
    SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(sprite, 128);
    return sprite;
}

// A triangle wave 0..span..0 with the given period, for motion.
int bounce(int frame, int span)
{
    int t = frame % (2 * span);
    return t < span ? t : 2 * span - t;
}

void drawFrame(SDL_Surface* screen, SDL_Surface* sprite, int frame)
{
    SDL_LockSurface(screen);
    for (int y = 0; y < screenHeight; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<unsigned char*>(screen->pixels) + y * screen->pitch);
        for (int x = 0; x < screenWidth; ++x) {
            unsigned r = ((x + frame) >> 4) & 31;
            unsigned g = (y >> 3) & 63;
            unsigned b = ((x ^ y) + 2 * frame) >> 5 & 31;
            row[x] = static_cast<uint16_t>(r << 11 | g << 5 | b);
        }
    }
    SDL_UnlockSurface(screen);

    SDL_Rect bar = {0, 200 + bounce(frame, 120) - 60, screenWidth, 24};
    SDL_FillRect(screen, &bar, SDL_MapRGB(screen->format, 255, 255, 255));
    for (int i = 0; i < 3; ++i) {
        SDL_Rect place = {bounce(frame * (i + 2) + 97 * i, screenWidth - sprite->w),
                          bounce(frame * (3 - i) + 53 * i, screenHeight - sprite->h), 0, 0};
        SDL_BlitSurface(sprite, nullptr, screen, &place);
    }
}

uint32_t pictureSum(const SDL_Surface* screen)
{
    uint32_t sum = crc32(0, nullptr, 0);
    for (int y = 0; y < screen->h; ++y)
        sum =
            crc32(sum, static_cast<const Bytef*>(screen->pixels) + y * screen->pitch, static_cast<uInt>(screen->w * 2));
    return sum;
}

// The module library set up as the show sets it up for its capture: its
// no-sound driver, software mixing of 16-bit stereo at 44100 Hz without
// interpolation, the player at volume 60.
MODULE* startModule()
{
    MikMod_RegisterDriver(&drv_nos);
    MikMod_RegisterLoader(&load_mod);
    md_device = 0;
    md_mode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC | DMODE_SOFT_SNDFX;
    md_mixfreq = mixRate;
    md_volume = 96;
    md_musicvolume = 128;
    md_sndfxvolume = 128;
    md_pansep = 128;
    md_reverb = 0;
    if (MikMod_Init("") != 0) {
        std::fprintf(stderr, "selftest: module library: %s\n", MikMod_strerror(MikMod_errno));
        return nullptr;
    }
    std::vector<uint8_t> bytes = smallModule();
    MODULE* module = Player_LoadMem(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 64, 0);
    if (!module) {
        std::fprintf(stderr, "selftest: module: %s\n", MikMod_strerror(MikMod_errno));
        return nullptr;
    }
    Player_Start(module);
    Player_SetVolume(60);
    return module;
}

struct Program {
    SDL_Surface* screen = nullptr;
    SDL_Surface* sprite = nullptr;
    SDL_Window* window = nullptr;
    Tone tone{440};
    int frame = 0;
    // Golden mode.
    int goldenFrames = 0;
    uint32_t audioSum = 0;
    MODULE* module = nullptr;
    uint32_t musicSum = 0;
};

Program program;

void goldenFrame()
{
    drawFrame(program.screen, program.sprite, program.frame);
    if (program.frame % checkEvery == 0)
        std::printf("frame %d 0x%08x\n", program.frame, pictureSum(program.screen));
    int16_t audio[samplesPerFrame * audioChannels];
    program.tone.mix(audio, samplesPerFrame);
    program.audioSum = crc32(program.audioSum, reinterpret_cast<const Bytef*>(audio), sizeof audio);
    VC_WriteBytes(reinterpret_cast<SBYTE*>(audio), sizeof audio);
    program.musicSum = crc32(program.musicSum, reinterpret_cast<const Bytef*>(audio), sizeof audio);
    ++program.frame;
}

void finishGolden()
{
    std::printf("audio 0x%08x\nmusic 0x%08x\ndone\n", program.audioSum, program.musicSum);
    Player_Stop();
    Player_Free(program.module);
    MikMod_Exit();
    std::fflush(stdout);
}

#ifdef __EMSCRIPTEN__
// The golden mode runs on timers (a positive main-loop rate), never on
// animation frames: a page read with a virtual time budget gets none.
void goldenChunk()
{
    for (int i = 0; i < checkEvery && program.frame < program.goldenFrames; ++i)
        goldenFrame();
    if (program.frame >= program.goldenFrames) {
        emscripten_cancel_main_loop();
        finishGolden();
    }
}

void liveFrame()
{
    drawFrame(program.screen, program.sprite, program.frame);
    SDL_Surface* shown = SDL_GetWindowSurface(program.window);
    SDL_BlitSurface(program.screen, nullptr, shown, nullptr);
    SDL_UpdateWindowSurface(program.window);
    ++program.frame;
}

void audioCallback(void*, Uint8* stream, int bytes)
{
    program.tone.mix(reinterpret_cast<int16_t*>(stream), bytes / (2 * audioChannels));
}

// Without sound the pictures still run, as the show's do.
bool openAudio()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "selftest: no audio: %s\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = mixRate;
    want.format = AUDIO_S16SYS;
    want.channels = audioChannels;
    want.samples = audioBufferSamples;
    want.callback = audioCallback;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        std::fprintf(stderr, "selftest: no audio: %s\n", SDL_GetError());
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}
#endif

}   // namespace

extern "C" {
// For the page's tests: the frame last drawn, and the pictures' checksum.
int selftest_frame()
{
    return program.frame - 1;
}
unsigned selftest_picture_sum()
{
    return program.screen ? pictureSum(program.screen) : 0;
}
}

int main(int argc, char** argv)
{
    int sumOnly = -1;
    if (argc == 3 && std::strcmp(argv[1], "--golden") == 0) {
        int seconds = std::atoi(argv[2]);
        if (seconds <= 0 || seconds > 3600) {
            // The golden page shows standard output: its failures go there too.
            std::printf("error selftest: --golden wants 1 to 3600 seconds\n");
            return 2;
        }
        program.goldenFrames = seconds * 60;
    } else if (argc == 3 && std::strcmp(argv[1], "--sum") == 0) {
        sumOnly = std::atoi(argv[2]);
        if (sumOnly < 0 || sumOnly > 1000000) {
            std::fprintf(stderr, "selftest: --sum wants a frame from 0 to 1000000\n");
            return 2;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: selftest [--golden SECONDS | --sum FRAME]\n");
        return 2;
    }
    bool golden = program.goldenFrames > 0 || sumOnly >= 0;
    if (SDL_Init(golden ? 0 : SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "selftest: %s\n", SDL_GetError());
        return 1;
    }
    program.screen = SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 16, SDL_PIXELFORMAT_RGB565);
    program.sprite = loadSprite();
    if (!program.screen || !program.sprite)
        return 1;
    program.audioSum = crc32(0, nullptr, 0);
    program.musicSum = crc32(0, nullptr, 0);

    if (sumOnly >= 0) {
        drawFrame(program.screen, program.sprite, sumOnly);
        std::printf("0x%08x\n", pictureSum(program.screen));
        return 0;
    }
    if (golden) {
        program.module = startModule();
        if (!program.module)
            return 1;
#ifdef __EMSCRIPTEN__
        emscripten_set_main_loop(goldenChunk, 1000, 0);
#else
        while (program.frame < program.goldenFrames)
            goldenFrame();
        finishGolden();
#endif
        return 0;
    }

#ifdef __EMSCRIPTEN__
    program.window =
        SDL_CreateWindow("selftest", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, screenWidth, screenHeight, 0);
    if (!program.window) {
        std::fprintf(stderr, "selftest: %s\n", SDL_GetError());
        return 1;
    }
    openAudio();
    emscripten_set_main_loop(liveFrame, 0, 0);
    return 0;
#else
    std::fprintf(stderr, "selftest: the live mode is the browser's; use --golden here\n");
    return 2;
#endif
}
