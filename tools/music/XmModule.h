#pragma once

#include <cstdint>
#include <string>
#include <vector>

// In-memory form of a FastTracker 2 module, as XmWriter lays it out: one
// sample per instrument, 16-bit sample data, linear frequency table.

// Note values of a cell: 0 = none, 1..96 = C-0..B-7, 97 = key off.
enum : uint8_t { XmNoNote = 0, XmKeyOff = 97 };

// One channel of one row. `volume` is the raw volume-column byte
// (0 = empty, 0x10..0x50 = set volume 0..64, 0xC0..0xCF = set panning);
// `effect`/`param` follow FastTracker 2 numbering (0x0F = speed/tempo).
struct XmCell {
    uint8_t note = XmNoNote;
    uint8_t instrument = 0;   // 1-based; 0 = none
    uint8_t volume = 0;
    uint8_t effect = 0;
    uint8_t param = 0;

    bool empty() const { return note == 0 && instrument == 0 && volume == 0 && effect == 0 && param == 0; }
};

struct XmPattern {
    int rows = 64;
    int channels = 0;
    std::vector<XmCell> cells;   // row-major, rows * channels

    XmPattern() = default;
    XmPattern(int rowCount, int channelCount)
        : rows(rowCount), channels(channelCount), cells(size_t(rowCount) * channelCount)
    {
    }

    XmCell& at(int row, int channel) { return cells[size_t(row) * channels + channel]; }
    const XmCell& at(int row, int channel) const { return cells[size_t(row) * channels + channel]; }
};

// Envelope points: x in ticks (increasing), y in 0..64. Sustain and loop
// indices are point numbers, -1 when unused. At most 12 points.
struct XmEnvelope {
    struct Point {
        uint16_t tick;
        uint16_t value;
    };
    std::vector<Point> points;
    int sustain = -1;
    int loopStart = -1;
    int loopEnd = -1;
};

enum class XmLoop : uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct XmSample {
    std::string name;
    std::vector<int16_t> pcm;   // signed 16-bit frames, mono
    uint32_t loopStart = 0;     // in frames
    uint32_t loopLength = 0;    // in frames; 0 with XmLoop::None
    XmLoop loop = XmLoop::None;
    uint8_t volume = 64;       // 0..64
    int8_t finetune = 0;       // 1/128 semitone
    uint8_t panning = 128;     // 0 = left, 255 = right
    int8_t relativeNote = 0;   // semitones added to every note
};

struct XmAutoVibrato {
    uint8_t type = 0;    // 0 sine, 1 square, 2 ramp down, 3 ramp up
    uint8_t sweep = 0;   // ticks until full depth
    uint8_t depth = 0;   // 0..15
    uint8_t rate = 0;    // 0..63
};

struct XmInstrument {
    std::string name;
    XmSample sample;
    XmEnvelope volumeEnvelope;   // disabled when it has no points
    uint16_t fadeout = 0;        // volume lost per tick after key off, of 32768
    XmAutoVibrato vibrato;
};

struct XmModule {
    std::string name;
    std::string trackerName = "yulemark composer";
    int channels = 0;              // 1..32
    int restartPosition = 0;       // index into orders
    int speed = 6;                 // ticks per row
    int tempo = 125;               // BPM: one tick lasts 2.5 / tempo seconds
    std::vector<uint8_t> orders;   // pattern index per song position
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};
