#pragma once
#include <cstdint>
#include <string>

// One drawn frame of the show: 16-bit pixels (5 bits red, 6 green, 5 blue,
// red in the high bits), row by row, `pitch` pixels from one row to the next.
struct FramePicture {
    const uint16_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// Where an offline run hands each frame of the show: a file writer, an
// encoder, a checksum. Calls come one at a time, in show order.
class FrameSink {
public:
    virtual ~FrameSink() = default;

    // False when the sink needs the audio alone; the run then draws nothing.
    virtual bool wantsPictures() const = 0;
    // One frame: the picture as drawn (null when no pictures are wanted) and
    // its audio, samplesPerFrame stereo frames of 16-bit samples, left then
    // right. False on failure, with failure() saying why.
    virtual bool writeFrame(const FramePicture* picture, const int16_t* audio) = 0;
    // Everything written out; false on failure.
    virtual bool finish() = 0;
    virtual std::string failure() const = 0;
};
