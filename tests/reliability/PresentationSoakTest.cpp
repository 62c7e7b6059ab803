// Thirty minutes of simulated presentation through the frame seam, at frame
// times from 1 ms to 1000 ms and back, with the song running through all its
// orders and wrapping: no crash, no hang and no growth of the heap over the
// second half. And, at every frame time the frame pacing lets through, every
// transition completes while the song is still in its range.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "show/EndScroller.h"
#include "show/Frame.h"
#include "show/OpeningScene.h"
#include "show/PlasmaScene.h"
#include "show/Timeline.h"
#include "show/ZoomScene.h"
#include "tests/show/DemoFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif
#ifdef SOAK_UNDER_ASAN
// From the sanitizer's allocator interface (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the program holds on the heap. AddressSanitizer keeps its own heap,
// which glibc's statistics do not see.
size_t heapInUse()
{
#ifdef SOAK_UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The song's pace: every order lasts 7680 ms (64 rows of 120 ms up to order
// 23, then 48 rows of 160 ms); after order 34 it restarts at order 24.
class SongClock {
public:
    static constexpr double orderMs = 7680.0;
    static constexpr int orderCount = 35;
    static constexpr int restartOrder = 24;

    explicit SongClock(double startMs = 0.0) : ms_(startMs) {}

    void advance(double frameTime) { ms_ += frameTime; }
    double ms() const { return ms_; }

    int songPosition() const
    {
        const int played = static_cast<int>(ms_ / orderMs);
        if (played < orderCount) {
            return played;
        }
        return restartOrder + (played - restartOrder) % (orderCount - restartOrder);
    }

    int patternRow() const
    {
        const double rowMs = songPosition() < restartOrder ? 120.0 : 160.0;
        return static_cast<int>((ms_ - orderMs * static_cast<int>(ms_ / orderMs)) / rowMs);
    }

private:
    double ms_;
};

class PresentationSoak : public DemoFixture {
protected:
    void SetUp() override
    {
        DemoFixture::SetUp();
        // Every scene starts as at process start.
        timeline = TimelineState{};
        opening = OpeningState{};
        zoom = ZoomState{};
        plasma = PlasmaState{};
        scroller = ScrollerState{};
        SCREEN.elapsed = 0.0;
    }

    void frame(const SongClock& clock, double frameTime, bool showFps = false)
    {
        SCREEN.frameTime = frameTime;
        SCREEN.fps = 1000.0 / frameTime;
        runFrame(demo(), FrameInput{clock.songPosition(), clock.patternRow(), showFps});
        SCREEN.elapsed += frameTime;
    }
};

// 1, 2, 4 ... 512, 1000 ms and back down to 2, then again from 1.
std::vector<double> frameTimeLadder()
{
    std::vector<double> up;
    for (double rung = 1.0; rung <= 512.0; rung *= 2.0) {
        up.push_back(rung);
    }
    std::vector<double> ladder = up;
    ladder.push_back(1000.0);
    ladder.insert(ladder.end(), up.rbegin(), up.rend() - 1);
    return ladder;
}

TEST_F(PresentationSoak, ThirtyMinutesAtEveryFrameTimeKeepTheHeapFlat)
{
    constexpr double duration = 30.0 * 60.0 * 1000.0;
    constexpr int framesPerRung = 16;
    constexpr size_t tolerance = 64 * 1024;
    const std::vector<double> ladder = frameTimeLadder();

    SongClock clock;
    long frames = 0;
    int highestPosition = 0;
    int wraps = 0;
    size_t atMidpoint = 0;
    for (size_t rung = 0; clock.ms() < duration; rung = (rung + 1) % ladder.size()) {
        for (int i = 0; i < framesPerRung; ++i, ++frames) {
            const int before = clock.songPosition();
            frame(clock, ladder[rung], frames % 7 == 0);
            clock.advance(ladder[rung]);
            highestPosition = std::max(highestPosition, clock.songPosition());
            wraps += clock.songPosition() < before ? 1 : 0;
        }
        if (atMidpoint == 0 && clock.ms() >= duration / 2) {
            atMidpoint = heapInUse();
        }
    }
    const size_t atEnd = heapInUse();
    std::printf("soak: %ld frames, %.0f ms simulated, %d wraps, heap %zu bytes at the midpoint, %zu at the end\n",
                frames, clock.ms(), wraps, atMidpoint, atEnd);

    EXPECT_EQ(highestPosition, SongClock::orderCount - 1);
    EXPECT_GT(wraps, 0);
    EXPECT_GE(timeline.wipeToZoom, wipeComplete);
    EXPECT_GE(timeline.wipeToPlasma, wipeComplete);
    EXPECT_GE(timeline.wipeToScroller, wipeComplete);
    ASSERT_GT(atMidpoint, 0u);
    EXPECT_LE(atEnd, atMidpoint + tolerance) << "the heap grew over the second half";
}

// Each transition runs from the first frame of its song range, as it does
// when the song enters that range; the scenes before it do not touch its
// counter.
struct Transition {
    const char* name;
    int firstOrder;
    int lastOrder;
    int32_t TimelineState::*counter;
    FrameScene completeScene;
};

const Transition transitions[] = {
    {"opening to zoom", 11, 18, &TimelineState::wipeToZoom, FrameScene::Zoom},
    {"zoom to plasma", 19, 23, &TimelineState::wipeToPlasma, FrameScene::Plasma},
    {"plasma to scroller", 24, 34, &TimelineState::wipeToScroller, FrameScene::Scroller},
};

TEST_F(PresentationSoak, EveryTransitionCompletesAtEveryPacedFrameTime)
{
    // The pacing keeps frames at 16.7 ms or longer; the rest are the ladder's
    // rungs from 16 ms up.
    const double frameTimes[] = {16.0, 1000.0 / 60.0, 32.0, 64.0, 128.0, 256.0, 512.0, 1000.0};
    for (double frameTime : frameTimes) {
        for (const Transition& transition : transitions) {
            SCOPED_TRACE(testing::Message() << transition.name << " at " << frameTime << " ms");
            timeline = TimelineState{};
            SongClock clock(transition.firstOrder * SongClock::orderMs);
            const double rangeEnd = (transition.lastOrder + 1) * SongClock::orderMs;
            while (clock.ms() < rangeEnd) {
                frame(clock, frameTime);
                if (timeline.*transition.counter >= wipeComplete) {
                    break;
                }
                clock.advance(frameTime);
            }
            ASSERT_GE(timeline.*transition.counter, wipeComplete) << "the song left the range first";
            TimelineState next = timeline;
            EXPECT_EQ(planFrame(next, clock.songPosition(), frameTime).scene, transition.completeScene);
        }
    }
}

}   // namespace
