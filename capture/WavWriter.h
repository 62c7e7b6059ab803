#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "capture/FrameSink.h"

// The audio of a capture as a WAV file: 16-bit PCM, 44,100 Hz, stereo,
// sample for sample what the mixer gave. The header's sizes are written
// when the sink finishes; until then the file is incomplete.
class WavWriter : public FrameSink {
public:
    static constexpr uint32_t headerBytes = 44;   // before the first sample

    // Writes into the open file `descriptor` from its start (a file the
    // caller created safely; the writer works on a duplicate and leaves the
    // descriptor itself open); false with failure() when it cannot.
    bool open(int descriptor);
    ~WavWriter() override;

    bool wantsPictures() const override { return false; }
    bool writeFrame(const FramePicture* picture, const int16_t* audio) override;
    bool finish() override;
    std::string failure() const override { return reason; }

    // Writes sampleFrames stereo frames; the frame sink writes one frame's worth.
    bool writeSamples(const int16_t* samples, int sampleFrames);

private:
    FILE* file = nullptr;
    uint64_t dataBytes = 0;
    std::string reason;

    bool fail(const char* what);
    bool writeHeader();
};
