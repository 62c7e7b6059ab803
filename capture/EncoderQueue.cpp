/*
 * Keeps a ring of preallocated slots between the thread calling writeFrame and a worker thread
 * running drain. first and count index the ring under the lock. Each slot's contents are touched
 * without the lock, by the producer while the slot is free and by the worker while it is the
 * oldest. A sink failure ends the worker and wakes the producer, so that writeFrame and finish
 * return false.
 */
#include "capture/EncoderQueue.h"

#include <algorithm>

#include "capture/OfflineShow.h"

EncoderQueue::EncoderQueue(std::unique_ptr<FrameSink> sink, int depth)
    : sink(std::move(sink)), slots(static_cast<size_t>(std::max(depth, 1)))
{
    for (Slot& slot : slots)
        slot.audio.resize(samplesPerFrame * captureChannels);
    worker = std::thread(&EncoderQueue::drain, this);
}

EncoderQueue::~EncoderQueue()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    frameReady.notify_all();
    worker.join();
}

bool EncoderQueue::writeFrame(const FramePicture* picture, const int16_t* audio)
{
    std::unique_lock<std::mutex> guard(lock);
    slotFree.wait(guard, [this] { return failed || count < slots.size(); });
    if (failed)
        return false;
    // The next free slot is count past the oldest, wrapping round: with 4 slots, first 3 and count
    // 2, it is slot 1.
    Slot& slot = slots[(first + count) % slots.size()];
    guard.unlock();

    // The slot is free and only this thread fills free slots.
    slot.hasPicture = picture != nullptr;
    if (picture) {
        const size_t width = static_cast<size_t>(picture->width);
        slot.pixels.resize(width * static_cast<size_t>(picture->height));
        for (int y = 0; y < picture->height; ++y)
            std::copy_n(picture->pixels + static_cast<ptrdiff_t>(y) * picture->pitch, width,
                        slot.pixels.begin() + static_cast<ptrdiff_t>(y * width));
        slot.picture = {slot.pixels.data(), picture->width, picture->height, picture->width};
    }
    std::copy_n(audio, slot.audio.size(), slot.audio.begin());

    guard.lock();
    ++count;
    guard.unlock();
    frameReady.notify_one();
    return true;
}

void EncoderQueue::drain()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        frameReady.wait(guard, [this] { return stopping || count > 0; });
        // On stopping, frames still waiting are left unwritten even though count may be above
        // zero.
        if (stopping || failed)
            return;
        Slot& slot = slots[first];
        busy = true;
        guard.unlock();
        const bool written = sink->writeFrame(slot.hasPicture ? &slot.picture : nullptr, slot.audio.data());
        guard.lock();
        busy = false;
        // The slot is released only after the sink returns, so the producer cannot refill it while
        // it is being read.
        first = (first + 1) % slots.size();
        --count;
        failed = failed || !written;
        slotFree.notify_all();
        if (failed)
            return;
    }
}

bool EncoderQueue::finish()
{
    {
        std::unique_lock<std::mutex> guard(lock);
        // Returns as soon as the worker has failed. Otherwise it waits until every queued slot has
        // been handed to the sink, and only then finishes the sink on this thread.
        slotFree.wait(guard, [this] { return failed || (count == 0 && !busy); });
        if (failed)
            return false;
    }
    return sink->finish();
}

std::string EncoderQueue::failure() const
{
    std::lock_guard<std::mutex> guard(lock);
    return sink->failure();
}
