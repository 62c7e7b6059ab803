#include "sound/MusicModule.h"
#include "sound/AudioDevice.h"
#include "sound/SilentMixer.h"

#include "media/Error.h"
#include "tests/sound/XmFixture.h"
#include "tests/support/ZipFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <mikmod.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

const XmSong song;   // orders 0, 1, 2; restart at 1
const char* const plainPath = "tune.xm";
const char* const memberPath = "zip:music.pak,data/tune.xm";

// One device buffer's worth of mixing, as SDL's audio thread would ask for it.
std::vector<uint8_t> mix(size_t length = 1024, uint8_t fill = 0x5a)
{
    std::vector<uint8_t> buffer(length, fill);
    SDL_LockAudio();
    audioCallback(nullptr, buffer.data(), static_cast<int>(buffer.size()));
    SDL_UnlockAudio();
    return buffer;
}

bool isSilent(const std::vector<uint8_t>& buffer)   // 16-bit signed silence
{
    return std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0; });
}

// Opens the device for another owner, so openAudio finds it busy.
bool holdDeviceElsewhere()
{
    SDL_AudioSpec busy{};
    busy.freq = 22050;
    busy.format = AUDIO_U8;
    busy.channels = 1;
    busy.samples = 512;
    busy.callback = [](void*, Uint8*, int) {};
    return SDL_OpenAudio(&busy, nullptr) == 0;
}

uint32_t fakeNow = 0;
uint32_t fakeTicks()
{
    return fakeNow;
}

// Song position and pattern row, sampled once per simulated step.
using Trace = std::vector<std::pair<int, int>>;

const int traceSteps = 24;
const int traceStepFrames = 4410;   // 100 ms at 44100 Hz
const int frameBytes = 4;           // 16-bit stereo

// Mixes until the song reaches position, a bounded number of buffers.
bool mixUntilPosition(int position)
{
    for (int buffers = 0; buffers < 1000; ++buffers) {
        if (MUSIC.songPosition() == position)
            return true;
        mix();
    }
    return false;
}

TEST(MixerMode, FollowsTheGrantedDevice)
{
    struct Case {
        int channels;
        uint16_t format;
        bool interpolate;
        uint16_t mode;
    };
    const Case cases[] = {
        {2, AUDIO_S16LSB, false, 0x0003},
        {2, AUDIO_S16LSB, true, 0x0203},
        {1, AUDIO_U8, false, 0x0000},
        {1, AUDIO_S16MSB, false, DMODE_16BITS},   // only the low byte tells the width
        {2, AUDIO_S8, true, DMODE_STEREO | DMODE_INTERP},
        {6, AUDIO_U16LSB, false, DMODE_STEREO | DMODE_16BITS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mixerModeFor(c.channels, c.format, c.interpolate), c.mode)
            << c.channels << " channels, format " << std::hex << c.format;
}

class MusicPlayer : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        const std::string module = XmBuilder::build(song);
        ASSERT_TRUE(writeFile(plainPath, module));
        ASSERT_TRUE(writeZip("music.pak", {ZipMember("data/tune.xm", module)}));
        ASSERT_TRUE(writeFile("damaged.xm", module.substr(0, 400)));
        ASSERT_TRUE(writeFile("noise.xm", std::string(2048, '\x55')));
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        fakeNow = 1000;
        setMixerClock(fakeTicks);
        openAudio(44100, 16, 4096, 4, false);
    }
    void TearDown() override
    {
        MUSIC.unload();
        closeAudio();
        setMixerClock(nullptr);
    }

    // Starts the song, then keeps SDL's own thread away from the mixer so
    // only the test advances it.
    // Starts the song with the device paused again before SDL's audio thread
    // can run the callback: only the test's own mixing moves the song.
    void startAndHoldDevice()
    {
        ASSERT_TRUE(MUSIC.load(plainPath));
        SDL_LockAudio();
        MUSIC.start();
        pauseAudio();
        SDL_UnlockAudio();
        ASSERT_TRUE(MUSIC.playing);
    }
};

TEST_F(MusicPlayer, OpenSetsUpDeviceAndMixer)
{
    EXPECT_TRUE(isAudioOpen());
    EXPECT_TRUE(isMixerReady());
    EXPECT_FALSE(isAudioRunning());   // the device opens paused
    // Regression: the library's own SDL driver, left to be chosen, closed the device.
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
    // Regression: with every driver registered the library could open a real
    // device of its own beside SDL's; only the no-sound driver may be there.
    ASSERT_NE(md_driver, nullptr);
    EXPECT_STREQ(md_driver->Name, drv_nos.Name);
    char* drivers = MikMod_InfoDriver();
    ASSERT_NE(drivers, nullptr);
    const std::string driverList(drivers);
    MikMod_free(drivers);
    EXPECT_EQ(driverList.find('\n'), std::string::npos) << "more than one driver: " << driverList;
    EXPECT_NE(driverList.find(drv_nos.Version), std::string::npos) << driverList;

    // Regression: without the software-mixing flags, setting the voices crashed.
    EXPECT_EQ(md_mode & 0x0fff, DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC | DMODE_SOFT_SNDFX);
    EXPECT_EQ(md_mixfreq, 44100);
    EXPECT_EQ(md_volume, 96);
    EXPECT_EQ(md_musicvolume, 128);
    EXPECT_EQ(md_sndfxvolume, 128);
    EXPECT_EQ(md_pansep, 128);
    EXPECT_EQ(md_reverb, 0);

    closeAudio();
    EXPECT_FALSE(isAudioOpen());
    EXPECT_FALSE(isMixerReady());
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
}

TEST_F(MusicPlayer, ReopeningTakesTheNewSettings)
{
    // Regression: registering the library's parts again on reopening hung it.
    closeAudio();
    openAudio(22050, 8, 1024, 2, true);
    EXPECT_TRUE(isAudioOpen());
    EXPECT_EQ(md_mixfreq, 22050);
    EXPECT_EQ(md_mode & (DMODE_16BITS | DMODE_STEREO | DMODE_INTERP), DMODE_STEREO | DMODE_INTERP);
    ASSERT_TRUE(MUSIC.load(plainPath));
}

TEST_F(MusicPlayer, FailedOpenRunsWithoutSound)
{
    closeAudio();
    ASSERT_TRUE(holdDeviceElsewhere()) << SDL_GetError();

    testing::internal::CaptureStderr();
    openAudio(44100, 16, 4096, 4, false);
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(log.rfind("Audio Init Error [", 0), 0u) << log;
    EXPECT_FALSE(isAudioOpen());
    EXPECT_TRUE(isMixerReady());
    // Nothing was granted: the mixer is set up for the requested 16-bit stereo.
    EXPECT_EQ(md_mode & (DMODE_16BITS | DMODE_STEREO), DMODE_16BITS | DMODE_STEREO);

    ASSERT_TRUE(MUSIC.load(plainPath));
    MUSIC.start();
    // Regression: the player stayed unstarted and the show froze at position 0.
    EXPECT_TRUE(MUSIC.playing);
    EXPECT_TRUE(Player_Active());
    EXPECT_EQ(MUSIC.module->volume, 60);
    EXPECT_FALSE(isAudioRunning());

    MUSIC.unload();
    closeAudio();   // must leave the other owner's device alone
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
    SDL_CloseAudio();
}

TEST_F(MusicPlayer, WithoutDeviceTheSongKeepsRealTime)
{
    // Reference: the same stretches of time mixed through the device callback.
    startAndHoldDevice();
    Trace played;
    for (int step = 0; step < traceSteps; ++step) {
        mix(traceStepFrames * frameBytes);
        played.emplace_back(MUSIC.songPosition(), MUSIC.patternRow());
    }
    MUSIC.unload();
    closeAudio();

    ASSERT_TRUE(holdDeviceElsewhere()) << SDL_GetError();
    testing::internal::CaptureStderr();
    openAudio(44100, 16, 4096, 4, false);
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(isAudioOpen());

    // Frame times of a 60 Hz display, whose fractions of a mixer frame must
    // add up, starting just before the tick counter wraps.
    const uint32_t frameTimesMs[] = {17, 17, 17, 17, 16, 16};   // one 100 ms step
    fakeNow = 0xffffffffu - 250;
    ASSERT_TRUE(MUSIC.load(plainPath));
    MUSIC.start();
    Trace silent;
    for (int step = 0; step < traceSteps; ++step) {
        for (uint32_t frameTime : frameTimesMs) {
            fakeNow += frameTime;
            MUSIC.advanceWithoutDevice();
        }
        silent.emplace_back(MUSIC.songPosition(), MUSIC.patternRow());
    }
    EXPECT_EQ(silent, played);
    EXPECT_NE(played.front(), played.back()) << "the reference song did not move";

    MUSIC.unload();
    closeAudio();
    SDL_CloseAudio();
}

TEST_F(MusicPlayer, AdvancingWithoutDeviceLeavesAnOpenDeviceAlone)
{
    startAndHoldDevice();
    mix();
    const std::pair<int, int> before(MUSIC.songPosition(), MUSIC.patternRow());
    fakeNow += 500;
    MUSIC.advanceWithoutDevice();   // the callback alone drains an open device's mixer
    EXPECT_EQ(std::make_pair(MUSIC.songPosition(), MUSIC.patternRow()), before);
}

TEST_F(MusicPlayer, LoadsFromPlainFileAndArchiveMember)
{
    for (const char* path : {plainPath, memberPath, "zip:music.pak,DATA/Tune.XM"}) {
        ASSERT_TRUE(MUSIC.load(path)) << path;
        ASSERT_NE(MUSIC.module, nullptr) << path;
        EXPECT_EQ(MUSIC.module->numpos, song.orders.size()) << path;
        EXPECT_EQ(MUSIC.module->reppos, song.restartPosition) << path;
        EXPECT_EQ(MUSIC.module->numchn, song.channels) << path;
        EXPECT_TRUE(MUSIC.module->wrap) << path;
        EXPECT_EQ(MUSIC.songPosition(), 0) << path;
        EXPECT_EQ(MUSIC.patternRow(), 0) << path;
        MUSIC.unload();
    }
}

TEST_F(MusicPlayer, LoadFailureNamesThePathAndItsReason)
{
    XmSong noOrders = song;
    noOrders.orders.clear();
    XmSong missingPattern = song;
    missingPattern.orders = {0, 1, 7};   // the module has patterns 0 to 2
    ASSERT_TRUE(writeFile("no-orders.xm", XmBuilder::build(noOrders)));
    ASSERT_TRUE(writeFile("missing-pattern.xm", XmBuilder::build(missingPattern)));
    ASSERT_TRUE(writeZip("songs.pak", {ZipMember("data/no-orders.xm", XmBuilder::build(noOrders))}));
    std::string hugeSample = XmBuilder::build(song);
    const size_t lengthField = hugeSample.size() - size_t(song.sampleBytes) - 40;   // the last sample header
    const char claimed[4] = {0, 0, 0, 0x10};                                        // 256 MiB
    hugeSample.replace(lengthField, 4, claimed, 4);
    ASSERT_TRUE(writeFile("huge-sample.xm", hugeSample));
    const std::string hugeSampleReason = "its samples would take ";
    unlink("pipe.xm");
    ASSERT_EQ(mkfifo("pipe.xm", 0600), 0);

    struct Case {
        const char* path;
        const char* reason;   // null: the library's text for its error code
    };
    const Case cases[] = {
        // Regression: the reason read "No error", since the library was never asked.
        {"zip:music.pak,data/absent.xm", "member 'data/absent.xm' not found in 'music.pak'"},
        {"zip:absent.pak,data/tune.xm", "'absent.pak' cannot be opened: "},
        {"absent.xm", "'absent.xm' cannot be opened: "},
        // Regression: opening a FIFO waited for a writer for ever.
        {"pipe.xm", "'pipe.xm' is not a regular file"},
        {"damaged.xm", nullptr},   // module cut short
        {"noise.xm", nullptr},     // not a module at all
        // Regression: loaded, then held the song at position 0 in silence for ever.
        {"no-orders.xm", "the song has no orders"},
        {"zip:songs.pak,data/no-orders.xm", "the song has no orders"},
        // Regression: loaded with an empty pattern in place of the missing one.
        {"missing-pattern.xm", "order 2 names pattern 7, but the module has 3 patterns"},
        // Regression: the library allocated and filled 512 MiB for this sample.
        {"huge-sample.xm", hugeSampleReason.c_str()},
    };
    for (const Case& c : cases) {
        try {
            MUSIC.load(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const Error& error) {
            const std::string message = error.message;
            const std::string start = std::string("Cannot Load Module: '") + c.path + "' (";
            const std::string reason = c.reason ? c.reason : MikMod_strerror(MikMod_errno);
            EXPECT_EQ(message.rfind(start + reason, 0), 0u) << message;
            EXPECT_EQ(message.back(), ')') << message;
        }
        EXPECT_EQ(MUSIC.module, nullptr) << c.path;
    }
    unlink("pipe.xm");
}

TEST_F(MusicPlayer, CallbackWritesSilenceUnlessThePlayerRuns)
{
    ASSERT_TRUE(MUSIC.load(plainPath));
    resumeAudio();
    EXPECT_TRUE(isSilent(mix()));   // device running, player not yet started

    MUSIC.start();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    pauseAudio();
    EXPECT_FALSE(isSilent(mix()));   // the first row's note sounds

    MUSIC.stop();
    EXPECT_FALSE(MUSIC.playing);
    EXPECT_FALSE(isAudioRunning());
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
    EXPECT_TRUE(isSilent(mix()));
}

TEST_F(MusicPlayer, SongPositionWrapsToTheRestartPosition)
{
    startAndHoldDevice();
    const int lastPosition = static_cast<int>(song.orders.size()) - 1;
    int position = MUSIC.songPosition();
    int wraps = 0;
    for (int buffers = 0; buffers < 2000 && wraps < 3; ++buffers) {
        mix();
        const int next = MUSIC.songPosition();
        const int row = MUSIC.patternRow();
        ASSERT_GE(row, 0);
        ASSERT_LT(row, song.rowsPerPattern);
        ASSERT_TRUE(Player_Active()) << "the player stopped at the end of the song";
        if (next == position)
            continue;
        if (position == lastPosition) {
            ASSERT_EQ(next, song.restartPosition);
            ++wraps;
        } else {
            ASSERT_EQ(next, position + 1);
        }
        position = next;
    }
    EXPECT_EQ(wraps, 3);
}

TEST_F(MusicPlayer, SecondStartDoesNotRestartTheSong)
{
    startAndHoldDevice();
    ASSERT_TRUE(mixUntilPosition(2));
    const int songVolume = MUSIC.module->volume;
    ASSERT_NE(songVolume, 60) << "the song's own volume change did not happen";

    MUSIC.start();   // resumes the device; must leave the player as it is
    pauseAudio();
    // From position 2 the song moves on to 1 or stays; only a restart shows 0.
    EXPECT_NE(MUSIC.songPosition(), 0);
    // Regression: starting again re-applied the start volume of 60.
    EXPECT_EQ(MUSIC.module->volume, songVolume);
    EXPECT_TRUE(MUSIC.playing);
}

TEST_F(MusicPlayer, SixteenBitSamplesOfOddByteLengthLoadAndPlay)
{
    // Guard: an odd byte length leaves half a 16-bit sample, reported to have
    // crashed libmikmod 3.3.11's XM loader; the module must load with the
    // instrument after it intact, and play.
    for (int sampleBytes : {1, 33, 1025, 32}) {
        XmSong odd;
        odd.instruments = 2;
        odd.sixteenBitSample = true;
        odd.sampleBytes = sampleBytes;
        ASSERT_TRUE(writeFile("odd.xm", XmBuilder::build(odd)));

        ASSERT_TRUE(MUSIC.load("odd.xm")) << sampleBytes;
        ASSERT_EQ(MUSIC.module->numins, 2) << sampleBytes;
        ASSERT_EQ(MUSIC.module->numsmp, 2) << sampleBytes;
        for (int sample = 0; sample < 2; ++sample) {
            EXPECT_EQ(MUSIC.module->samples[sample].length, static_cast<ULONG>(sampleBytes / 2)) << sampleBytes;
            EXPECT_TRUE(MUSIC.module->samples[sample].flags & SF_16BITS) << sampleBytes;
        }
        MUSIC.start();
        pauseAudio();
        EXPECT_TRUE(mixUntilPosition(2)) << sampleBytes;
        MUSIC.unload();
    }
}

TEST_F(MusicPlayer, UnloadTwiceIsHarmless)
{
    ASSERT_TRUE(MUSIC.load(plainPath));
    MUSIC.start();
    MUSIC.unload();
    EXPECT_EQ(MUSIC.module, nullptr);
    EXPECT_FALSE(MUSIC.playing);
    EXPECT_FALSE(isAudioRunning());
    EXPECT_FALSE(Player_Active());
    MUSIC.unload();
    EXPECT_EQ(MUSIC.module, nullptr);

    MusicModule local;   // its destructor runs after an explicit unload
    ASSERT_TRUE(local.load(plainPath));
    local.unload();
}

}   // namespace

TEST_F(MusicPlayer, StartsAtAnyOrderOfTheSongAndPlaysOnFromThere)
{
    const int lastPosition = static_cast<int>(song.orders.size()) - 1;
    for (int order = 0; order <= lastPosition; ++order) {
        ASSERT_TRUE(MUSIC.load(plainPath));
        EXPECT_EQ(MUSIC.lastOrder(), lastPosition);
        SDL_LockAudio();
        MUSIC.startAtOrder(order);
        pauseAudio();
        SDL_UnlockAudio();
        ASSERT_TRUE(MUSIC.playing);
        mix();
        EXPECT_EQ(MUSIC.songPosition(), order) << "order " << order;
        EXPECT_LT(MUSIC.patternRow(), song.rowsPerPattern / 2) << "order " << order;
        const int next = order == lastPosition ? song.restartPosition : order + 1;
        EXPECT_TRUE(mixUntilPosition(next)) << "order " << order;
        MUSIC.unload();
    }
}

TEST_F(MusicPlayer, AnOrderOutsideTheSongIsRefusedBeforeAnythingPlays)
{
    const int pastTheEnd = static_cast<int>(song.orders.size());
    for (int order : {-1, pastTheEnd, 255}) {
        ASSERT_TRUE(MUSIC.load(plainPath));
        EXPECT_THROW(MUSIC.startAtOrder(order), Error) << "order " << order;
        EXPECT_FALSE(MUSIC.playing) << "order " << order;
        MUSIC.unload();
    }
}

// The platform's own output (a browser's audio worklet) drains the mixer
// through the callback; no SDL device opens, and the song moves only as the
// platform mixes, not with the clock.
TEST_F(MusicPlayer, PlatformOutputOpensNoSdlDeviceAndOnlyItsMixingMovesTheSong)
{
    closeAudio();
    testing::internal::CaptureStderr();
    openPlatformAudio(44100, 16, 4096, 4, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(isAudioOpen());
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);   // SDL's device stays closed
    EXPECT_TRUE(isMixerReady());
    EXPECT_EQ(md_mode & (DMODE_16BITS | DMODE_STEREO), DMODE_16BITS | DMODE_STEREO);

    ASSERT_TRUE(MUSIC.load(plainPath));
    MUSIC.start();
    EXPECT_TRUE(isAudioRunning());   // the platform may now ask for buffers
    const std::pair<int, int> before(MUSIC.songPosition(), MUSIC.patternRow());
    fakeNow += 2000;
    MUSIC.advanceWithoutDevice();   // the clock alone moves nothing
    EXPECT_EQ(std::make_pair(MUSIC.songPosition(), MUSIC.patternRow()), before);
    EXPECT_TRUE(mixUntilPosition(1));

    pauseAudio();
    EXPECT_FALSE(isAudioRunning());
    MUSIC.unload();   // before the library's exit, as the show does: its samples go with the mixer's
    closeAudio();
    EXPECT_FALSE(isAudioOpen());
    EXPECT_FALSE(isMixerReady());
}

TEST_F(MusicPlayer, MutedOpensNoDeviceAndTheSongKeepsTime)
{
    closeAudio();
    testing::internal::CaptureStderr();
    openMutedAudio(44100, 16, 4096, 4, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");   // muting is no error
    EXPECT_FALSE(isAudioOpen());
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);   // no device was opened
    EXPECT_TRUE(isMixerReady());
    EXPECT_EQ(md_mode & (DMODE_16BITS | DMODE_STEREO), DMODE_16BITS | DMODE_STEREO);

    ASSERT_TRUE(MUSIC.load(plainPath));
    MUSIC.start();
    const std::pair<int, int> before(MUSIC.songPosition(), MUSIC.patternRow());
    fakeNow += 2000;
    MUSIC.advanceWithoutDevice();
    EXPECT_NE(std::make_pair(MUSIC.songPosition(), MUSIC.patternRow()), before);
}
