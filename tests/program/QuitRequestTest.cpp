#include <gtest/gtest.h>

#include <SDL.h>
#include <csignal>
#include <vector>

#include "program/QuitRequest.h"

namespace {

class QuitRequest : public testing::Test {
protected:
    static void SetUpTestSuite() { installQuitSignals(); }
    void SetUp() override { clearQuitRequest(); }
    void TearDown() override
    {
        SDL_Quit();
        clearQuitRequest();
    }
};

// Regression: SIGINT and SIGTERM were ignored, so Ctrl-C in a terminal and
// kill (or timeout) never ended the show.
TEST_F(QuitRequest, EachSignalAsksOnceAndForAll)
{
    for (int signal : {SIGINT, SIGTERM}) {
        clearQuitRequest();
        EXPECT_FALSE(quitRequested()) << signal;
        ASSERT_EQ(std::raise(signal), 0) << signal;   // the process survives it
        EXPECT_TRUE(quitRequested()) << signal;
        EXPECT_TRUE(quitRequested()) << signal << ": the request must stay";
    }
}

// SDL installs handlers of its own only where none is set: ours must stay,
// so that a signal is seen even before SDL reads its events.
TEST_F(QuitRequest, SdlKeepsTheHandlersAndSignalsStillArrive)
{
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction ours {};
        ASSERT_EQ(sigaction(signal, nullptr, &ours), 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE), nullptr) << SDL_GetError();
        struct sigaction now {};
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, ours.sa_handler) << signal;
        clearQuitRequest();
        EXPECT_FALSE(quitRequested());
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_TRUE(quitRequested()) << signal;
        SDL_Quit();
    }
}

// The window's close button reaches the show as SDL's quit event.
TEST_F(QuitRequest, TheCloseButtonAsks)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE), nullptr) << SDL_GetError();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    ASSERT_EQ(SDL_PushEvent(&key), 0);
    EXPECT_FALSE(quitRequested()) << "a key is no request to quit";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    EXPECT_TRUE(quitRequested());
}

SDL_Event keyEvent(Uint8 type, SDLKey key)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    return event;
}

// Caught: the frame loop read only the key state, so an Escape pressed and
// released between two frames (or during the loading screen, where nothing
// read the keys at all) left no trace.
TEST_F(QuitRequest, AnEscapePressCountsEvenWhenReleasedBeforeTheCheck)
{
    const struct {
        const char* what;
        std::vector<SDL_Event> events;
        bool asks;
    } cases[] = {
        {"a press and its release", {keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), keyEvent(SDL_KEYUP, SDLK_ESCAPE)}, true},
        {"a press still held", {keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)}, true},
        {"a press among other keys",
         {keyEvent(SDL_KEYDOWN, SDLK_TAB), keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), keyEvent(SDL_KEYUP, SDLK_ESCAPE),
          keyEvent(SDL_KEYUP, SDLK_TAB)},
         true},
        {"a release alone (held from before)", {keyEvent(SDL_KEYUP, SDLK_ESCAPE)}, false},
        {"Tab pressed and released", {keyEvent(SDL_KEYDOWN, SDLK_TAB), keyEvent(SDL_KEYUP, SDLK_TAB)}, false},
    };
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE), nullptr) << SDL_GetError();
    for (const auto& c : cases) {
        clearQuitRequest();
        for (SDL_Event event : c.events)
            ASSERT_EQ(SDL_PushEvent(&event), 0) << c.what;
        EXPECT_EQ(quitRequested(), c.asks) << c.what;
        EXPECT_EQ(quitRequested(), c.asks) << c.what << ": a request stays, and none appears";
    }
}

}   // namespace
