#include "browser/WorkletOutput.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "sound/AudioDevice.h"

// The page side, in WorkletOutput.js.
extern "C" {
int yulemark_output_open(int rate);
int yulemark_output_queued();
void yulemark_output_post(const int16_t* samples, int frames);
}

namespace {

constexpr int channels = 2;
constexpr int buffersQueued = 2;
constexpr int mostBuffersPerFeed = 8;   // a long stall is not caught up in one go

bool opened = false;
int bufferFrames = 0;
std::vector<int16_t> buffer;

}   // namespace

bool openWorkletOutput(int frequency, int frames)
{
    if (opened || yulemark_output_open(frequency) == 0)
        return false;
    opened = true;
    bufferFrames = frames;
    buffer.assign(static_cast<size_t>(frames) * channels, 0);
    return true;
}

void feedWorkletOutput()
{
    if (!opened || !isAudioRunning())
        return;
    for (int i = 0; i < mostBuffersPerFeed && yulemark_output_queued() < buffersQueued * bufferFrames; ++i) {
        audioCallback(nullptr, reinterpret_cast<uint8_t*>(buffer.data()),
                      static_cast<int>(buffer.size() * sizeof(int16_t)));
        yulemark_output_post(buffer.data(), bufferFrames);
    }
}

// The worklet's report of what it played calls this.
extern "C" EMSCRIPTEN_KEEPALIVE void yulemark_feed_audio()
{
    feedWorkletOutput();
}
