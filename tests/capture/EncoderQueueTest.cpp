/*
 * Tests EncoderQueue, which takes ownership of a FrameSink and stands between it and the caller.
 * Frames handed to writeFrame must reach the sink in order and unchanged, even though the caller
 * overwrites its buffers at once; finish must reach the sink's finish; and a failing sink must
 * stop the caller soon, with the sink's reason.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <vector>

#include "capture/EncoderQueue.h"
#include "capture/OfflineShow.h"

namespace {

// Records the first pixel and the first sample of every frame it is handed,
// slowly, and fails at a chosen frame.
class RecordingSink : public FrameSink {
public:
    std::vector<std::pair<uint16_t, int16_t>> seen;
    int failAt = -1;
    // Atomic because the test reads it after queue.finish(), and the sink's calls need not come
    // from the test's own thread.
    std::atomic<bool> finished{false};

    bool wantsPictures() const override { return true; }
    bool writeFrame(const FramePicture* picture, const int16_t* audio) override
    {
        // With failAt 5, frames 0 to 4 are recorded and the sixth is refused. The default of -1
        // never matches a size.
        if (static_cast<int>(seen.size()) == failAt)
            return false;
        // Makes the sink slower than the caller, so the queue fills and the caller has to wait for
        // room.
        usleep(200);
        // Index width + 1 is row 1, column 1 only in rows packed at the width, index 5 here. The
        // caller's frame has pitch 8 and keeps that pixel at 9.
        seen.emplace_back(picture->pixels[picture->width + 1], audio[0]);
        return true;
    }
    bool finish() override
    {
        finished = true;
        return true;
    }
    std::string failure() const override { return "disk full"; }
};

struct Frame {
    std::vector<uint16_t> pixels;
    std::vector<int16_t> audio;
    FramePicture picture;

    explicit Frame(int n) : pixels(8 * 3, 0), audio(samplesPerFrame * captureChannels, 0)
    {
        pixels[8 + 1] = static_cast<uint16_t>(n);   // row 1 of a picture 4 wide, pitch 8
        audio[0] = static_cast<int16_t>(-n);
        picture = {pixels.data(), 4, 3, 8};
    }
};

TEST(EncoderQueue, EveryFrameArrivesInOrderAsItWasWhenHandedOver)
{
    auto owned = std::make_unique<RecordingSink>();
    RecordingSink& sink = *owned;
    EncoderQueue queue(std::move(owned), 3);
    Frame frame(0);
    for (int n = 0; n < 200; ++n) {
        // The previous frame's vectors are replaced right after each call, so the queue must copy
        // what it is given before writeFrame returns.
        frame = Frame(n);   // the caller reuses its buffers at once
        ASSERT_TRUE(queue.writeFrame(&frame.picture, frame.audio.data()));
    }
    ASSERT_TRUE(queue.finish());
    EXPECT_TRUE(sink.finished);
    ASSERT_EQ(sink.seen.size(), 200u);
    for (int n = 0; n < 200; ++n) {
        EXPECT_EQ(sink.seen[n].first, n);
        EXPECT_EQ(sink.seen[n].second, -n);
    }
}

TEST(EncoderQueue, AFailedSinkStopsTheCallerWithItsReason)
{
    auto owned = std::make_unique<RecordingSink>();
    owned->failAt = 5;
    EncoderQueue queue(std::move(owned), 2);
    Frame frame(1);
    bool written = true;
    int handed = 0;
    for (; handed < 100 && written; ++handed)
        written = queue.writeFrame(&frame.picture, frame.audio.data());
    // When a write failed, finish is not called; otherwise finish itself must report the failure.
    EXPECT_FALSE(written && queue.finish());
    // Frames 0 to 4 succeed, and the queue, sized 2 here, may accept a few more before the failure
    // reaches the caller.
    EXPECT_LE(handed, 5 + 2 + 1);   // no more than the queue holds beyond the failure
    EXPECT_EQ(queue.failure(), "disk full");
}

}   // namespace
