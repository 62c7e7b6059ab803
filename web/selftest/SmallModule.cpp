/*
 * Builds a complete ProTracker-format module byte by byte. Its parts are a 20-byte title, 31
 * sample headers of 30 bytes each, a song length and a fixed 127 byte, a 128-entry order table,
 * the M.K. tag, two 64-row four-channel patterns, and the raw sample bytes. samples() synthesizes
 * three waveforms, and compose() writes one pattern's notes and effects into a grid of cells.
 * smallModule packs these into the output, writing 16-bit values big-endian. Headers and sample
 * data are both written in the order samples() returns, so the two must stay aligned.
 */
#include "SmallModule.h"

#include <cstring>

namespace {

constexpr int sampleSlots = 31;
constexpr int rowsPerPattern = 64;
constexpr int channels = 4;

// Amiga periods of the notes used (octave 1 for the bass, 2 for the rest).
enum Period : uint16_t {
    C1 = 856,
    G1 = 570,
    C2 = 428,
    D2 = 381,
    E2 = 339,
    F2 = 320,
    G2 = 285,
    A2 = 254,
};

struct Sample {
    const char* name;
    std::vector<int8_t> data;
    uint8_t volume;   // 0..64
    bool looped;
};

// Writes the high byte first; for example, 1000 becomes 0x03 then 0xE8.
void putBigEndian16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value & 0xff));
}

std::vector<Sample> samples()
{
    Sample square{"square lead", std::vector<int8_t>(32), 48, true};
    for (int i = 0; i < 32; ++i)
        square.data[i] = i < 16 ? 90 : -90;
    Sample saw{"saw bass", std::vector<int8_t>(64), 64, true};
    for (int i = 0; i < 64; ++i)
        saw.data[i] = static_cast<int8_t>(i * 4 - 128);
    // A decaying burst of noise from a fixed linear congruential sequence.
    Sample drum{"noise drum", std::vector<int8_t>(2000), 56, false};
    uint32_t state = 12345;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1103515245u + 12345u;
        // Amplitude decays from 127 at i=0 to 1 at i=1999; the modulo and subtraction then give a
        // value in -level..level.
        const int level = 127 - i * 127 / 2000;
        drum.data[i] = static_cast<int8_t>(static_cast<int>((state >> 16) % (2 * level + 1)) - level);
    }
    return {square, saw, drum};
}

struct Cell {
    uint8_t sample = 0;    // 1-based; 0 keeps the channel's
    uint16_t period = 0;   // 0: no new note
    uint8_t effect = 0;
    uint8_t parameter = 0;
};

using Pattern = Cell[rowsPerPattern][channels];

void compose(Pattern& pattern, int which)
{
    static const uint16_t melodies[2][8] = {{C2, E2, G2, E2, F2, A2, G2, D2}, {G2, F2, E2, D2, C2, D2, E2, C2}};
    for (int row = 0; row < rowsPerPattern; ++row) {
        Cell* cells = pattern[row];
        // Rows 0, 8 and so on up to 56 take melody notes 0..7 via row/8, and each note gets a
        // volume slide four rows later.
        if (row % 8 == 0)
            cells[0] = {1, melodies[which][row / 8], 0, 0};
        else if (row % 8 == 4)
            cells[0] = {0, 0, 0xA, 0x02};   // volume slide down
        if (row % 16 == 0)
            cells[1] = {2, row % 32 == 0 ? C1 : G1, 0, 0};
        if (row % 8 == 4)
            cells[2] = {3, A2, 0xC, static_cast<uint8_t>(row % 16 == 4 ? 64 : 40)};   // set volume
        // Channel 3 restarts at rows 0 and 32, keeps the arpeggio for the next 15 rows, then
        // slides down for 16 rows.
        if (row % 32 == 0)
            cells[3] = {2, C2, 0x0, 0x37};   // arpeggio 0, +3, +7
        else if (row % 32 < 16)
            cells[3] = {0, 0, 0x0, 0x37};
        else
            cells[3] = {0, 0, 0xA, 0x01};
    }
}

}   // namespace

std::vector<uint8_t> smallModule()
{
    const char title[20] = "selftest tune";
    std::vector<uint8_t> out(title, title + sizeof title);

    const std::vector<Sample> used = samples();
    for (int slot = 0; slot < sampleSlots; ++slot) {
        char name[22] = {};
        uint16_t words = 0, loopStart = 0, loopWords = 1;
        uint8_t volume = 0;
        if (slot < static_cast<int>(used.size())) {
            const Sample& s = used[slot];
            // Copying at most 21 bytes keeps the last of the 22 name bytes zero.
            std::strncpy(name, s.name, sizeof name - 1);
            // Lengths are counted in 16-bit words, so the 2000-byte drum stores 1000.
            words = static_cast<uint16_t>(s.data.size() / 2);
            volume = s.volume;
            if (s.looped)
                loopWords = words;
        }
        out.insert(out.end(), name, name + 22);
        putBigEndian16(out, words);
        out.push_back(0);   // finetune
        out.push_back(volume);
        putBigEndian16(out, loopStart);
        putBigEndian16(out, loopWords);
    }

    const uint8_t order[] = {0, 1, 0, 1};
    out.push_back(sizeof order);
    out.push_back(127);
    for (int i = 0; i < 128; ++i)
        out.push_back(i < static_cast<int>(sizeof order) ? order[i] : 0);
    out.insert(out.end(), {'M', '.', 'K', '.'});

    for (int which = 0; which < 2; ++which) {
        // Value-initialization leaves every cell compose skips empty.
        Pattern pattern{};
        compose(pattern, which);
        for (auto& row : pattern) {
            for (const Cell& c : row) {
                // For example, sample 2 at period 856 (0x358) packs as 0x03, 0x58, 0x20, 0x00.
                out.push_back(static_cast<uint8_t>((c.sample & 0xf0) | (c.period >> 8)));
                out.push_back(static_cast<uint8_t>(c.period & 0xff));
                out.push_back(static_cast<uint8_t>(((c.sample & 0x0f) << 4) | c.effect));
                out.push_back(c.parameter);
            }
        }
    }
    for (const Sample& s : used)
        for (int8_t v : s.data)
            out.push_back(static_cast<uint8_t>(v));
    return out;
}
