// Whole captures, each in a child process of its own (the scenes keep their
// state in statics), checked from outside: the audio against the player
// driven directly, two videos against each other and against ffprobe, the
// lossless first frame against the frame seam, and the refusals.
// This process never brings SDL up, so forking stays safe.

#include <gtest/gtest.h>

#include <SDL.h>
#include <dirent.h>
#include <mikmod.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "capture/OfflineShow.h"
#include "capture/PictureScaler.h"
#include "media/Application.h"
#include "media/Error.h"
#include "media/Screen.h"
#include "resources/ArchivePath.h"
#include "show/Demo.h"
#include "show/Frame.h"
#include "show/Jitter.h"
#include "show/ZoomScene.h"
#include "sound/AudioDevice.h"
#include "sound/MusicModule.h"
#include "tests/capture/CaptureChild.h"
#include "tests/capture/FolderEntries.h"

namespace {

constexpr const char* musicPath = "zip:data.pak,data/noel2.xm";
constexpr int bytesPerSampleFrame = 4;

class CaptureRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The show reads data.pak from its working directory.
        if (access("data.pak", R_OK) != 0) {
            ASSERT_EQ(access(YULEMARK_DATA_PAK, R_OK), 0) << "missing " << YULEMARK_DATA_PAK;
            ASSERT_EQ(symlink(YULEMARK_DATA_PAK, "data.pak"), 0);
        }
    }
};

// A capture of the given length (negative: the whole show) without
// progress lines.
CaptureRequest quietRequest(const std::string& path, double seconds = -1.0)
{
    CaptureRequest request;
    request.path = path;
    request.seconds = seconds;
    request.progress = false;
    return request;
}

std::string readText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

bool haveTool(const char* name)
{
    return system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string freshFolder(const std::string& name)
{
    run("rm -rf '" + name + "'");
    mkdir(name.c_str(), 0755);
    return name;
}

// ---- audio --------------------------------------------------------------

// The song mixed by libmikmod's no-sound driver with the demo's settings
// (44,100 Hz, 16-bit stereo, software mixing, volumes, 4 effect voices,
// player volume 60, wrapping at the end), in device buffers of 4096 frames
// as the audio callback is asked for them: ten minutes, more than the whole
// show. In a child process, written to a file: the module library can be
// registered once per process, and the captures' children must find it
// unregistered.
int writeDirectMix(const char* path)
{
    md_mode = DMODE_STEREO | DMODE_16BITS | DMODE_SOFT_MUSIC | DMODE_SOFT_SNDFX;
    md_mixfreq = 44100;
    md_volume = 96;
    md_musicvolume = 128;
    md_sndfxvolume = 128;
    md_pansep = 128;
    md_reverb = 0;
    md_device = 0;
    MikMod_RegisterAllLoaders();
    MikMod_RegisterDriver(&drv_nos);
    MikMod_Init("");
    MikMod_SetNumVoices(-1, 4);

    SDL_RWops* stream = openStream(musicPath);
    if (!stream)
        return 1;
    std::vector<char> bytes(static_cast<size_t>(SDL_RWseek(stream, 0, SEEK_END)));
    SDL_RWseek(stream, 0, SEEK_SET);
    SDL_RWread(stream, bytes.data(), 1, static_cast<int>(bytes.size()));
    SDL_RWclose(stream);
    MODULE* module = Player_LoadMem(bytes.data(), static_cast<int>(bytes.size()), 16, 0);
    if (!module)
        return 1;
    module->wrap = 1;
    Player_Start(module);
    Player_SetVolume(60);

    const size_t deviceFrames = 4096;
    std::vector<int16_t> samples(10 * 60 * 44100 / deviceFrames * deviceFrames * 2);
    for (size_t at = 0; at < samples.size(); at += deviceFrames * 2)
        VC_WriteBytes(reinterpret_cast<SBYTE*>(samples.data() + at), deviceFrames * bytesPerSampleFrame);
    Player_Stop();
    Player_Free(module);
    MikMod_Exit();
    FILE* file = fopen(path, "wb");
    const bool written = file && fwrite(samples.data(), 2, samples.size(), file) == samples.size();
    return file && fclose(file) == 0 && written ? 0 : 1;
}

const std::vector<int16_t>& directMix()
{
    static std::vector<int16_t> samples;
    if (samples.empty()) {
        EXPECT_EQ(inChild([] { return writeDirectMix("direct.raw"); }), 0);
        const std::string bytes = readText("direct.raw");
        samples.resize(bytes.size() / 2);
        memcpy(samples.data(), bytes.data(), samples.size() * 2);
    }
    return samples;
}

std::vector<int16_t> wavSamples(const std::string& path)
{
    const std::string bytes = readText(path);
    std::vector<int16_t> samples;
    if (bytes.size() < 44)
        return samples;
    samples.resize((bytes.size() - 44) / 2);
    memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);   // little-endian, as this machine
    return samples;
}

// Index of the first difference, or -1.
long firstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return -1;
}

TEST_F(CaptureRun, TheWholeShowsAudioIsThePlayersMixSampleForSample)
{
    // The default length needs one pass over the song first; the capture's
    // audio must still be what a fresh start of the player gives, and it
    // must end where the song returns to its restart position.
    const CaptureRequest whole = quietRequest("whole.wav");
    ASSERT_EQ(captureInChild(whole), captureSucceeded);
    const std::vector<int16_t> captured = wavSamples("whole.wav");
    const size_t frames = captured.size() / 2;
    ASSERT_EQ(frames % samplesPerFrame, 0u);
    // Minutes of song, not a fragment nor a runaway (the golden checksums
    // hold its exact length).
    EXPECT_GT(frames, 44100u * 60);
    EXPECT_LT(frames, 44100u * 10 * 60);

    const std::vector<int16_t>& mixed = directMix();
    ASSERT_LE(captured.size(), mixed.size());
    EXPECT_EQ(firstDifference(captured, mixed, captured.size()), -1);
}

TEST_F(CaptureRun, ThirtySecondsOfWavAreThePlayersMixSampleForSample)
{
    const CaptureRequest request = quietRequest("thirty.wav", 30);
    ASSERT_EQ(captureInChild(request), captureSucceeded);
    const std::vector<int16_t> captured = wavSamples("thirty.wav");
    ASSERT_EQ(captured.size(), 30u * 44100 * 2);
    const std::vector<int16_t>& mixed = directMix();
    EXPECT_EQ(firstDifference(captured, mixed, captured.size()), -1);
}

// Caught: a length under half a frame rounded to no frame at all.
TEST_F(CaptureRun, ALengthShorterThanAFrameStillGetsOne)
{
    const CaptureRequest request = quietRequest("blink.wav", 0.001);
    ASSERT_EQ(captureInChild(request), captureSucceeded);
    EXPECT_EQ(wavSamples("blink.wav").size(), size_t{samplesPerFrame} * 2);
}

// ---- video --------------------------------------------------------------

TEST_F(CaptureRun, TwoMp4CapturesDecodeToTheSameFramesInTheAgreedFormat)
{
    if (!haveTool("ffmpeg") || !haveTool("ffprobe"))
        GTEST_SKIP() << "ffmpeg and ffprobe are needed";
    for (const char* path : {"first.mp4", "second.mp4"}) {
        const CaptureRequest request = quietRequest(path, 20);
        ASSERT_EQ(captureInChild(request), captureSucceeded) << path;
    }
    const std::string first = run("ffmpeg -v error -i first.mp4 -f framemd5 -");
    const std::string second = run("ffmpeg -v error -i second.mp4 -f framemd5 -");
    EXPECT_GT(first.size(), 1200u * 40);
    EXPECT_EQ(first, second);

    const std::string video = run("ffprobe -v error -select_streams v -count_frames -show_entries "
                                  "stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames "
                                  "-of default=noprint_wrappers=1 first.mp4");
    EXPECT_EQ(video, "codec_name=h264\nwidth=1280\nheight=960\npix_fmt=yuv420p\nr_frame_rate=60/1\n"
                     "nb_read_frames=1200\n");
    const std::string audio = run("ffprobe -v error -select_streams a -show_entries "
                                  "stream=codec_name,sample_rate,channels -of default=noprint_wrappers=1 first.mp4");
    EXPECT_EQ(audio, "codec_name=aac\nsample_rate=44100\nchannels=2\n");

    // A keyframe at least every 2 s: packet flags, one line per video packet in decoding order.
    std::istringstream packets(
        run("ffprobe -v error -select_streams v -show_entries packet=flags -of csv=p=0 first.mp4"));
    std::string flags;
    int sinceKeyframe = 0, longest = 0, count = 0;
    while (std::getline(packets, flags)) {
        sinceKeyframe = flags.find('K') != std::string::npos ? 0 : sinceKeyframe + 1;
        longest = std::max(longest, sinceKeyframe);
        ++count;
    }
    EXPECT_EQ(count, 1200);
    EXPECT_LT(longest, 120);
}

// Caught: the encoder chose its thread count from the CPUs it could use, so
// x264 made other bytes under `taskset -c 0` than on two CPUs; and Matroska
// wrote random identifiers into every file.
TEST_F(CaptureRun, TheSameRequestGivesTheSameBytesOnOneCpuAsOnAll)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "needs two CPUs to compare with one";
    int firstCpu = 0;
    while (!CPU_ISSET(firstCpu, &all))
        ++firstCpu;
    for (const char* format : {"mp4", "mkv"}) {
        SCOPED_TRACE(format);
        const std::string oneCpu = std::string("one-cpu.") + format;
        const std::string allCpus = std::string("all-cpus.") + format;
        CaptureRequest request = quietRequest(oneCpu, 1);
        request.scale = 1;
        ASSERT_EQ(inChild([&] {
                      cpu_set_t one;
                      CPU_ZERO(&one);
                      CPU_SET(firstCpu, &one);
                      return sched_setaffinity(0, sizeof one, &one) == 0 ? runCapture(request) : 99;
                  }),
                  captureSucceeded);
        request.path = allCpus;
        ASSERT_EQ(captureInChild(request), captureSucceeded);
        const std::string one = readText(oneCpu);
        EXPECT_GT(one.size(), 10000u);
        EXPECT_TRUE(one == readText(allCpus)) << "the files differ";
    }
}

// The frame the seam draws first: the capture's start-up (offscreen video,
// the fixed seed, the jitter after the loading) and its clock (a steady
// 1000/60 ms frame, animation time 0) at song position 0, row 0, widened
// to 8 bits a channel as 0x00RRGGBB words.
int writeSeamFrame(const char* path, int scale)
{
    StartupChoice choice;
    choice.videoDriver = "offscreen";
    choice.fixedSeed = true;
    choice.seed = captureSeed;
    setStartupChoice(choice);
    Demo demo;
    fillJitter();
    SCREEN.frameTime = 1000.0 / 60.0;
    SCREEN.elapsed = 0.0;
    runFrame(demo, FrameInput{0, 0, false});
    const SDL_Surface* s = SCREEN.surface;
    std::vector<uint32_t> scaled(static_cast<size_t>(s->w * scale) * s->h * scale);
    for (int y = 0; y < s->h * scale; ++y) {
        const auto* row =
            reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + (y / scale) * s->pitch);
        for (int x = 0; x < s->w * scale; ++x)
            scaled[static_cast<size_t>(y) * s->w * scale + x] = widenRgb565(row[x / scale]);
    }
    FILE* file = fopen(path, "wb");
    const bool written = file && fwrite(scaled.data(), 4, scaled.size(), file) == scaled.size();
    return file && fclose(file) == 0 && written ? 0 : 1;
}

TEST_F(CaptureRun, TheFirstLosslessFrameIsTheSeamsFramePixelForPixelAfterTheScale)
{
    if (!haveTool("ffmpeg") || !haveTool("ffprobe"))
        GTEST_SKIP() << "ffmpeg and ffprobe are needed";
    CaptureRequest request = quietRequest("first.mkv", 0.5);
    request.scale = 3;
    ASSERT_EQ(captureInChild(request), captureSucceeded);
    EXPECT_EQ(run("ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 first.mkv"),
              "ffv1,1920,1440\nflac\n");
    run("ffmpeg -v error -y -i first.mkv -frames:v 1 -f rawvideo -pix_fmt bgr0 captured.raw");
    ASSERT_EQ(inChild([] { return writeSeamFrame("seam.raw", 3); }), 0);

    const std::string captured = readText("captured.raw");
    const std::string seam = readText("seam.raw");
    ASSERT_EQ(seam.size(), 1920u * 1440 * 4);
    ASSERT_EQ(captured.size(), seam.size());
    // bgr0 puts blue, green, red, then an unused byte: the 0x00RRGGBB word
    // in little-endian order, but the fourth byte need not be zero.
    long wrong = 0;
    for (size_t i = 0; i < seam.size(); ++i)
        wrong += i % 4 != 3 && captured[i] != seam[i];
    EXPECT_EQ(wrong, 0);
    const auto* words = reinterpret_cast<const uint32_t*>(seam.data());
    EXPECT_GT(std::set<uint32_t>(words, words + seam.size() / 4).size(), 100u);   // a picture, not a blank
}

// ---- the show's start and song ------------------------------------------

// Caught: the song-length pass of a whole-show capture never looked at
// Ctrl-C, so a song looping on its first order held it 24 s.
TEST_F(CaptureRun, TheSongLengthPassAsksEverySecondOfSongWhetherToStop)
{
    const int status = inChild([] {
        OfflineShow show(false);
        int64_t asked = 0;
        const int64_t frames = show.framesToSongEnd(0, [&] { return ++asked < 0; });
        if (frames < 60 * 60 || asked * OfflineClock::framesPerSecond < frames)
            return 1;   // not the show, or asked less than once a second of song
        int answers = 0;
        if (show.framesToSongEnd(0, [&] { return ++answers == 3; }) != -1 || answers != 3)
            return 2;   // did not stop at the first yes
        return 0;
    });
    EXPECT_EQ(status, 0);
}

// Caught: a capture, which presents nothing, started an OpenGL driver
// (0.1 s, 86 MB, and blocks the driver kept after unloading).
TEST_F(CaptureRun, TheShowsPicturesNeedNoOpenGlDriver)
{
    const int status = inChild([] {
        OfflineShow show(true);
        std::ifstream maps("/proc/self/maps");
        const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        if (mapped.find("libEGL") != std::string::npos || mapped.find("libGL.") != std::string::npos)
            return 1;
        return SCREEN.surface ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

// Caught: a song that failed to load left the display, the feedback buffers,
// the module library and the start-up choice as the failed constructor had
// taken them, for static teardown to meet after SDL had gone.
TEST_F(CaptureRun, ASongThatFailsToLoadGivesBackWhatTheShowTook)
{
    const std::string folder = freshFolder("loose-song");
    ASSERT_EQ(symlink(YULEMARK_DATA_PAK, (folder + "/data.pak").c_str()), 0);
    ASSERT_EQ(mkdir((folder + "/data").c_str(), 0755), 0);
    std::string noise(4096, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::ofstream(folder + "/data/noel2.xm", std::ios::binary) << noise;   // a loose file wins over the archive

    const int status = inChild([&] {
        if (chdir(folder.c_str()) != 0)
            return 99;
        try {
            OfflineShow show(true);
            return 1;   // loaded after all
        } catch (const Error&) {
        }
        if (SCREEN.surface || feedback[0].surface || feedback[1].surface)
            return 2;
        if (isAudioOpen() || isMixerReady() || MUSIC.module)
            return 3;
        return chosenVideoDriver() == nullptr ? 0 : 4;
    });
    EXPECT_EQ(status, 0);

    const int captured = inChild([&] {
        if (chdir(folder.c_str()) != 0 || !freopen("song.log", "w", stderr))
            return 99;
        return runCapture(quietRequest("show.wav", 1));
    });
    EXPECT_EQ(captured, captureFailed);
    const std::string log = readText(folder + "/song.log");
    EXPECT_EQ(lastLine(log).rfind("Cannot capture to 'show.wav': Cannot Load Module: ", 0), 0u) << log;
    EXPECT_FALSE(std::ifstream(folder + "/show.wav").good());
}

// Caught: --start past the song was refused only after every picture had
// loaded (and was released again, a diagnostic line each).
TEST_F(CaptureRun, AStartPastTheSongIsRefusedBeforeAnyPictureLoads)
{
    CaptureRequest request = quietRequest("late.mp4", 1);
    request.startOrder = 200;
    EXPECT_EQ(captureInChild(request, "late.log"), captureBadRequest);
    const std::string captureLog = readText("late.log");
    EXPECT_EQ(
        lastLine(captureLog).rfind("Cannot capture to 'late.mp4': --start must be an order of the song, below ", 0), 0u)
        << captureLog;
    EXPECT_EQ(captureLog.find("Killing Surface"), std::string::npos) << "pictures were loaded";

    ProgramStart show;
    show.arguments = {"--start", "200", "--mute"};
    show.errorLog = "show.log";
    show.environment = {"SDL_VIDEODRIVER=dummy"};
    ProgramChild program(show);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.finish(), 2);
    const std::string showLog = program.errors();
    EXPECT_NE(showLog.find("yulemark: --start takes an order from 0 to "), std::string::npos) << showLog;
    EXPECT_EQ(showLog.find("Killing Surface"), std::string::npos) << "pictures were loaded";
}

// ---- refusals -----------------------------------------------------------

struct Refusal {
    const char* name;
    CaptureRequest request;
    int status;
    const char* message;
};

TEST_F(CaptureRun, BadRequestsGiveTheirMessagesAndLeaveNoFile)
{
    const std::string folder = freshFolder("refused");
    auto request = [&](const char* name, double seconds = 1, int scale = 2, int start = 0) {
        CaptureRequest r = quietRequest(name[0] == '/' ? name : folder + "/" + name, seconds);
        r.scale = scale;
        r.startOrder = start;
        return r;
    };
    const Refusal refusals[] = {
        {"unknown extension", request("show.avi"), captureBadRequest, "the file name must end in .wav, .mp4 or .mkv"},
        {"no extension", request("show"), captureBadRequest, "must end in"},
        {"no time", request("show.wav", 0), captureBadRequest, "--seconds"},
        {"more than a day", request("show.mp4", 86401), captureBadRequest, "--seconds"},
        {"WAV past 4 GB", request("show.wav", 24001), captureBadRequest, "4 GB"},
        {"zero scale", request("show.mp4", 1, 0), captureBadRequest, "--scale"},
        {"huge scale", request("show.mp4", 1, 9), captureBadRequest, "--scale"},
        {"order past the song", request("show.wav", 1, 2, 999), captureBadRequest, "--start"},
        {"negative order", request("show.wav", 1, 2, -1), captureBadRequest, "--start"},
        {"missing folder", request("missing/show.wav"), captureFailed, "No such file or directory"},
        {"missing folder, video", request("missing/show.mp4"), captureFailed, "No such file or directory"},
        {"folder is a file", request("/dev/null/show.mkv"), captureFailed, "Not a directory"},
    };
    for (const Refusal& refusal : refusals) {
        EXPECT_EQ(captureInChild(refusal.request, "refusal.log"), refusal.status) << refusal.name;
        const std::string log = readText("refusal.log");
        EXPECT_NE(log.find(refusal.message), std::string::npos) << refusal.name << ": " << log;
        EXPECT_NE(log.find("Cannot capture to '" + refusal.request.path + "'"), std::string::npos) << log;
        EXPECT_TRUE(folderEntries(folder).empty()) << refusal.name;
    }
}

// A tiny tmpfs, mounted for the test: it needs root (and a kernel that lets
// this process mount); without, the test is skipped.
class MountedFolder {
public:
    MountedFolder(const std::string& where, const char* options) : path(freshFolder(where))
    {
        mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, options) == 0;
    }
    ~MountedFolder()
    {
        if (mounted)
            umount(path.c_str());
        rmdir(path.c_str());
    }
    const std::string path;
    bool mounted = false;
};

TEST_F(CaptureRun, AFullDiskEndsWithItsMessageAndLeavesNoFile)
{
    MountedFolder disk("full-disk", "size=256k");
    if (!disk.mounted)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    for (const char* name : {"show.wav", "show.mp4", "show.mkv"}) {
        const CaptureRequest request = quietRequest(disk.path + "/" + name, 3);
        EXPECT_EQ(captureInChild(request, "full.log"), captureFailed) << name;
        const std::string log = readText("full.log");
        EXPECT_NE(log.find("No space left on device"), std::string::npos) << name << ": " << log;
        EXPECT_TRUE(folderEntries(disk.path).empty()) << name;
    }
}

TEST_F(CaptureRun, AnUnwritableFolderEndsWithItsMessageAndLeavesNoFile)
{
    // Root writes into any folder whatever its mode; a read-only file
    // system refuses even root.
    MountedFolder folder("read-only", "ro,size=64k");
    if (!folder.mounted)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    for (const char* name : {"show.wav", "show.mp4"}) {
        const CaptureRequest request = quietRequest(folder.path + "/" + name, 1);
        EXPECT_EQ(captureInChild(request, "unwritable.log"), captureFailed) << name;
        const std::string log = readText("unwritable.log");
        EXPECT_NE(log.find("Read-only file system"), std::string::npos) << name << ": " << log;
        EXPECT_TRUE(folderEntries(folder.path).empty()) << name;
    }
}

}   // namespace
