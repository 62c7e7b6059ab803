#pragma once
// A small but complete FastTracker 2 module (XM 1.04) built in memory, so
// music tests need no asset: every pattern starts with a note of the first
// instrument on the first channel, whose single sample is a looped 8-bit
// square wave; every pattern but the first also sets the global volume on
// the second channel. Needs at least two channels. The sample may instead be
// 16-bit, and its stored length (in bytes) may be set freely, odd included,
// so loaders can be fed headers that disagree with their data.
#include <cstdint>
#include <string>
#include <vector>

struct XmSong {
    int channels = 4;
    std::vector<uint8_t> orders = {0, 1, 2};   // pattern index per song position
    int restartPosition = 1;
    int patterns = 3;
    int rowsPerPattern = 4;
    int ticksPerRow = 3;          // FT2 "speed"
    int beatsPerMinute = 255;     // FT2 "tempo"; a tick lasts 2.5 / bpm s
    int laterGlobalVolume = 16;   // 0..64, set by every pattern but the first
    int instruments = 1;          // all alike; notes play the first
    bool sixteenBitSample = false;
    int sampleBytes = 32;   // stored sample length, loop length and data size
};

class XmBuilder {
public:
    // The module's bytes, ready for a plain file or an archive member.
    static std::string build(const XmSong& song)
    {
        XmBuilder xm;
        xm.header(song);
        for (int pattern = 0; pattern < song.patterns; ++pattern)
            xm.pattern(song, pattern > 0);
        for (int instrument = 0; instrument < song.instruments; ++instrument)
            xm.instrument(song);
        return xm.bytes;
    }

private:
    static constexpr int orderTableSize = 256;
    static constexpr int headerSize = 20 + orderTableSize;   // counted from its own size field
    static constexpr int instrumentHeaderSize = 263;
    static constexpr int sampleHeaderSize = 40;
    static constexpr uint8_t noteC4 = 49;
    static constexpr uint8_t emptyNote = 0x80;   // packed: no field follows
    static constexpr uint8_t noteAndInstrument = 0x83;
    static constexpr uint8_t effectAndParameter = 0x98;
    static constexpr uint8_t setGlobalVolume = 0x10;   // effect G

    std::string bytes;

    void u8(int value) { bytes.push_back(static_cast<char>(value & 0xff)); }
    void u16(int value)
    {
        u8(value & 0xff);
        u8((value >> 8) & 0xff);
    }
    void u32(uint32_t value)
    {
        u16(value & 0xffff);
        u16(value >> 16);
    }
    void zeros(size_t count) { bytes.append(count, '\0'); }
    void text(const std::string& value, size_t width)
    {
        std::string field = value.substr(0, width);
        field.resize(width, '\0');
        bytes += field;
    }

    void header(const XmSong& song)
    {
        text("Extended Module: ", 17);
        text("jingle fixture", 20);
        u8(0x1a);
        text("fixture builder", 20);
        u16(0x0104);
        u32(headerSize);
        u16(static_cast<int>(song.orders.size()));
        u16(song.restartPosition);
        u16(song.channels);
        u16(song.patterns);
        u16(song.instruments);
        u16(1);   // linear frequency table
        u16(song.ticksPerRow);
        u16(song.beatsPerMinute);
        for (int i = 0; i < orderTableSize; ++i)
            u8(i < static_cast<int>(song.orders.size()) ? song.orders[i] : 0);
    }

    void pattern(const XmSong& song, bool setsGlobalVolume)
    {
        std::vector<uint8_t> packed;
        for (int row = 0; row < song.rowsPerPattern; ++row)
            for (int channel = 0; channel < song.channels; ++channel) {
                if (row == 0 && channel == 0) {
                    packed.push_back(noteAndInstrument);
                    packed.push_back(noteC4);
                    packed.push_back(1);
                } else if (row == 0 && channel == 1 && setsGlobalVolume) {
                    packed.push_back(effectAndParameter);
                    packed.push_back(setGlobalVolume);
                    packed.push_back(static_cast<uint8_t>(song.laterGlobalVolume));
                } else {
                    packed.push_back(emptyNote);
                }
            }
        u32(9);   // pattern header length
        u8(0);    // packing type
        u16(song.rowsPerPattern);
        u16(static_cast<int>(packed.size()));
        for (uint8_t byte : packed)
            u8(byte);
    }

    void instrument(const XmSong& song)
    {
        const size_t start = bytes.size();
        u32(instrumentHeaderSize);
        text("square", 22);
        u8(0);    // type
        u16(1);   // samples
        u32(sampleHeaderSize);
        zeros(96);        // every note plays sample 0
        zeros(48 + 48);   // volume and panning envelope points
        zeros(8);         // envelope counts, sustain and loop points
        zeros(2);         // envelope types: both off
        zeros(4);         // no vibrato
        u16(0);           // fade-out
        zeros(instrumentHeaderSize - (bytes.size() - start));
        sample(song);
    }

    void sample(const XmSong& song)
    {
        const int forwardLoop = 1;
        const int sixteenBits = 0x10;
        u32(static_cast<uint32_t>(song.sampleBytes));
        u32(0);                                         // loop start
        u32(static_cast<uint32_t>(song.sampleBytes));   // loop length
        u8(64);                                         // volume
        u8(0);                                          // finetune
        u8(forwardLoop | (song.sixteenBitSample ? sixteenBits : 0));
        u8(128);   // panning
        u8(0);     // relative note
        u8(0);     // reserved
        text("square", 22);
        if (song.sixteenBitSample)
            squareWave16(song.sampleBytes);
        else
            squareWave8(song.sampleBytes);
    }

    // Both widths are stored as differences between successive values; a
    // 16-bit sample of odd size ends in a lone low byte.
    void squareWave8(int count)
    {
        int8_t previous = 0;
        for (int i = 0; i < count; ++i) {
            const int8_t value = i < count / 2 ? 96 : -96;
            u8(value - previous);
            previous = value;
        }
    }

    void squareWave16(int byteCount)
    {
        const int count = byteCount / 2;
        int16_t previous = 0;
        for (int i = 0; i < count; ++i) {
            const int16_t value = i < count / 2 ? 24000 : -24000;
            u16(static_cast<int16_t>(value - previous));
            previous = value;
        }
        if (byteCount % 2)
            u8(0);
    }
};
