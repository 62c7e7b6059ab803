/*
 * Tests setVideoMode by installing a recording pair of SDL calls through setVideoModeCalls, so
 * that each mode check and each mode set is logged as "ok WxHxD FLAGS" or "set WxHxD FLAGS" and
 * can be refused for a single case. The table-driven test resets the shared global driver before
 * each case, passes in the case's mode string and compares the log with the expected calls, where
 * "{D}" becomes the display depth. A successful case must return SDL's current video surface; a
 * failing one must return null and leave the expected SDL error. The second test runs against the
 * dummy driver itself, after TearDown has removed the recording calls.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <string>
#include <vector>

#include "media/VideoMode.h"

namespace {

// Records what setVideoMode asks SDL and refuses the sizes a case names;
// everything else reaches the dummy driver.
struct TestDriver {
    // Every request in the order setVideoMode made it, formatted by recordModeOK or recordSetMode.
    std::vector<std::string> calls;
    std::vector<std::string> modeRefused;   // "WxH" prefixes SDL_VideoModeOK answers 0 for
    std::vector<std::string> setRefused;    // "WxHxD" prefixes SDL_SetVideoMode fails for
};
// Global because the recording functions are plain function pointers with no context of their own;
// each case replaces it whole.
TestDriver driver;

// Names the known flags in table order joined by "|", appends any remaining bits in decimal, and
// gives "SWSURFACE" when no bit is set; for example SDL_HWSURFACE|SDL_FULLSCREEN gives
// "HWSURFACE|FULLSCREEN".
std::string flagWords(uint32_t flags)
{
    struct Named {
        uint32_t flag;
        const char* word;
    };
    const Named names[] = {{SDL_HWSURFACE, "HWSURFACE"},
                           {SDL_FULLSCREEN, "FULLSCREEN"},
                           {SDL_ANYFORMAT, "ANYFORMAT"},
                           {SDL_DOUBLEBUF, "DOUBLEBUF"}};
    std::string words;
    for (const Named& n : names)
        if (flags & n.flag) {
            words += (words.empty() ? "" : "|") + std::string(n.word);
            // Clearing each named bit leaves only the unnamed bits for the decimal tail.
            flags &= ~n.flag;
        }
    if (flags != 0)
        words += (words.empty() ? "" : "|") + std::to_string(flags);
    return words.empty() ? "SWSURFACE" : words;
}

std::string modeText(int width, int height, int depth)
{
    return std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
}

// rfind(prefix, 0) == 0 is a starts-with test, so the prefix "320x" refuses both 320x200x8 and
// 320x240x8.
bool listed(const std::vector<std::string>& prefixes, const std::string& mode)
{
    for (const std::string& prefix : prefixes)
        if (mode.rfind(prefix, 0) == 0)
            return true;
    return false;
}

int recordModeOK(int width, int height, int depth, uint32_t flags)
{
    const std::string mode = modeText(width, height, depth);
    driver.calls.push_back("ok " + mode + " " + flagWords(flags));
    // Answering with the requested depth confirms the mode, and 0 refuses it, which is how
    // SDL_VideoModeOK reports a mode it cannot provide.
    return listed(driver.modeRefused, mode) ? 0 : depth;
}

SDL_Surface* recordSetMode(int width, int height, int depth, uint32_t flags)
{
    const std::string mode = modeText(width, height, depth);
    driver.calls.push_back("set " + mode + " " + flagWords(flags));
    // A refused set returns null with an SDL error, which lets the last case check that
    // setVideoMode keeps SDL's own message.
    if (listed(driver.setRefused, mode)) {
        SDL_SetError("refused by the test driver");
        return nullptr;
    }
    // Modes that are not refused reach the real SDL_SetVideoMode, so a successful case returns a
    // surface equal to SDL_GetVideoSurface.
    return SDL_SetVideoMode(width, height, depth, flags);
}

// Installed once before the case loop and removed again in TearDown.
const VideoModeCalls recordingCalls = {recordModeOK, recordSetMode};

int displayDepth()
{
    return SDL_GetVideoInfo()->vfmt->BitsPerPixel;
}

// "{D}" stands for the display depth.
std::string withDepth(std::string text, int depth)
{
    // Replaces every "{D}"; the loop stops when none is left.
    for (size_t at; (at = text.find("{D}")) != std::string::npos;)
        text.replace(at, 3, std::to_string(depth));
    return text;
}

class VideoModeTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override
    {
        // Removing the recording calls before SDL_Quit means the next test's setVideoMode goes
        // straight to SDL.
        setVideoModeCalls(nullptr);
        SDL_Quit();
    }
};

struct ModeCase {
    const char* label;
    std::string mode;   // "<null>" stands for a null mode string
    std::vector<std::string> modeRefused;
    std::vector<std::string> setRefused;
    std::vector<std::string> expectedCalls;
    const char* expectedError;   // null when a display is expected
};

// 1200 spaces push the words that follow them beyond the first 999 characters of the mode string.
const std::string LONG_GAP(1200, ' ');

}   // namespace

TEST_F(VideoModeTest, AsksSdlForWhatTheStringSays)
{
    const std::vector<ModeCase> cases = {
        {"demo mode, emulation ignores the answer",
         "640x480x16 fullscreen sysram emulation",
         {"640x480"},
         {},
         {"ok 640x480x16 FULLSCREEN", "set 640x480x16 FULLSCREEN"},
         nullptr},
        {"refused without emulation",
         "640x480x16 fullscreen sysram",
         {"640x480"},
         {},
         {"ok 640x480x16 FULLSCREEN"},
         "Cannot Set VideoMode"},
        {"letter case does not matter",
         "640X480X16 FullScreen SYSRAM Emulation",
         {"640x480"},
         {},
         {"ok 640x480x16 FULLSCREEN", "set 640x480x16 FULLSCREEN"},
         nullptr},
        {"no depth: display depth in video memory",
         "640x480",
         {},
         {},
         {"ok 640x480x{D} HWSURFACE", "set 640x480x{D} HWSURFACE"},
         nullptr},
        {"second alternative after a failed set",
         "1024x768x32 FULLSCREEN;640x480x16",
         {},
         {"1024x768"},
         {"ok 1024x768x32 HWSURFACE|FULLSCREEN", "set 1024x768x32 HWSURFACE|FULLSCREEN", "ok 640x480x16 HWSURFACE",
          "set 640x480x16 HWSURFACE"},
         nullptr},
        {"other option words",
         "800x600x16 doublebuf anyformat",
         {},
         {},
         {"ok 800x600x16 HWSURFACE|ANYFORMAT|DOUBLEBUF", "set 800x600x16 HWSURFACE|ANYFORMAT|DOUBLEBUF"},
         nullptr},
        {"depth 0 passed as written",
         "640x480x0 sysram",
         {},
         {},
         {"ok 640x480x0 SWSURFACE", "set 640x480x0 SWSURFACE"},
         nullptr},
        {"default overrides the rest", "640x480x16 default", {}, {}, {"set 640x480x{D} SWSURFACE"}, nullptr},
        {"default alone", "Default", {}, {}, {"set 640x480x{D} SWSURFACE"}, nullptr},
        {"default as fallback",
         "640x480x16;default",
         {"640x480"},
         {},
         {"ok 640x480x16 HWSURFACE", "set 640x480x{D} SWSURFACE"},
         nullptr},
        {"null string", "<null>", {}, {}, {"set 640x480x{D} SWSURFACE"}, nullptr},
        {"nothing fits",
         "320x200x8;320x240x8 fullscreen",
         {"320x"},
         {},
         {"ok 320x200x8 HWSURFACE", "ok 320x240x8 HWSURFACE|FULLSCREEN"},
         "Cannot Set VideoMode"},
        // Regression: the remaining text was copied whole into a 1000-byte buffer.
        {"words beyond 999 characters are not read",
         "640x480x16" + LONG_GAP + "fullscreen",
         {},
         {},
         {"ok 640x480x16 HWSURFACE", "set 640x480x16 HWSURFACE"},
         nullptr},
        {"fallback beyond 999 characters still tried",
         "1x1x16" + LONG_GAP + ";default",
         {"1x1"},
         {},
         {"ok 1x1x16 HWSURFACE", "set 640x480x{D} SWSURFACE"},
         nullptr},
        {"default mode failing keeps SDL's reason",
         "<null>",
         {},
         {"640x480"},
         {"set 640x480x{D} SWSURFACE"},
         "Couldn't set 640x480x{D} video mode: refused by the test driver\n"},
    };
    setVideoModeCalls(&recordingCalls);
    for (const ModeCase& c : cases) {
        // Clears the log and copies this case's refusal lists, so no calls or refusals carry over
        // between cases.
        driver = TestDriver{{}, c.modeRefused, c.setRefused};
        // Fills "{D}" in both the expected calls and the expected error of this case.
        const int depth = displayDepth();
        // The "<null>" label becomes a real null pointer, covering the null-string path.
        SDL_Surface* display = setVideoMode(c.mode == "<null>" ? nullptr : c.mode.c_str());

        std::vector<std::string> expected;
        for (const std::string& call : c.expectedCalls)
            expected.push_back(withDepth(call, depth));
        EXPECT_EQ(driver.calls, expected) << c.label;
        if (c.expectedError == nullptr) {
            EXPECT_NE(display, nullptr) << c.label << ": " << SDL_GetError();
            // A success must leave the returned surface as SDL's current display, not some other
            // surface.
            EXPECT_EQ(display, SDL_GetVideoSurface()) << c.label;
        } else {
            EXPECT_EQ(display, nullptr) << c.label;
            // The depth is filled into the expected error too, since the default-mode failure
            // names the full mode.
            EXPECT_EQ(std::string(SDL_GetError()), withDepth(c.expectedError, depth)) << c.label;
        }
    }
}

TEST_F(VideoModeTest, DummyDriverSetsDemoModeOnlyWithEmulation)
{
    // The dummy driver answers every mode question with its own depth, so a
    // 16-bit request is confirmed only through "emulation".
    SDL_Surface* display = setVideoMode("640x480x16 fullscreen sysram emulation");
    ASSERT_NE(display, nullptr) << SDL_GetError();
    EXPECT_EQ(display->w, 640);
    EXPECT_EQ(display->h, 480);
    EXPECT_EQ(display->format->BitsPerPixel, 16);
    EXPECT_TRUE(display->flags & SDL_FULLSCREEN);

    // Refusal without "emulation" is checked only when the dummy driver does not itself confirm
    // 16-bit fullscreen.
    if (SDL_VideoModeOK(640, 480, 16, SDL_FULLSCREEN) != 16) {
        EXPECT_EQ(setVideoMode("640x480x16 fullscreen sysram"), nullptr);
        EXPECT_STREQ(SDL_GetError(), "Cannot Set VideoMode");
    }

    // A null string must still give a 640-wide display without the fullscreen flag, replacing the
    // earlier fullscreen one.
    display = setVideoMode(nullptr);
    ASSERT_NE(display, nullptr) << SDL_GetError();
    EXPECT_EQ(display->w, 640);
    EXPECT_FALSE(display->flags & SDL_FULLSCREEN);
}
