#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/FrameSink.h"

// Hands frames to another sink on a thread of its own, so that drawing the
// next frame overlaps encoding this one. At most `depth` frames wait, each
// copied into a slot made up front: memory stays the same however long the
// capture, and a slow encoder holds the drawing back instead of piling up
// frames.
class EncoderQueue : public FrameSink {
public:
    static constexpr int defaultDepth = 4;

    explicit EncoderQueue(std::unique_ptr<FrameSink> sink, int depth = defaultDepth);
    ~EncoderQueue() override;   // stops the thread; frames still waiting are dropped

    EncoderQueue(const EncoderQueue&) = delete;
    EncoderQueue& operator=(const EncoderQueue&) = delete;

    bool wantsPictures() const override { return sink->wantsPictures(); }
    // Copies the frame and returns; false once the sink has failed.
    bool writeFrame(const FramePicture* picture, const int16_t* audio) override;
    // Waits for every frame to be written, then finishes the sink.
    bool finish() override;
    std::string failure() const override;

private:
    struct Slot {
        std::vector<uint16_t> pixels;
        FramePicture picture;
        bool hasPicture = false;
        std::vector<int16_t> audio;
    };

    std::unique_ptr<FrameSink> sink;
    std::vector<Slot> slots;
    size_t first = 0;    // oldest waiting slot
    size_t count = 0;    // slots waiting
    bool busy = false;   // the thread is writing the oldest slot
    bool failed = false;
    bool stopping = false;
    mutable std::mutex lock;
    std::condition_variable frameReady;
    std::condition_variable slotFree;
    std::thread worker;

    void drain();
};
