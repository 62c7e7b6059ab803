/*
 * Turns an XmModule into XM file bytes after checking it. validate returns the first problem as
 * text, and only a module that passes reaches the writers, whose narrowing casts rely on its
 * ranges. A ByteSink gathers little-endian fields: the header, then each pattern, then each
 * instrument with its one sample, in file order. A pattern's packed size is patched in once its
 * cells are written.
 */
#include "tools/music/XmWriter.h"

#include <cstring>

namespace {

const int MaxChannels = 32;
const int MaxOrders = 256;
const int MaxPatterns = 256;
const int MaxInstruments = 128;
const int MaxEnvelopePoints = 12;
// The 4-byte size field itself, eight 16-bit fields and the 256-byte order table: 4 + 16 + 256.
const uint32_t HeaderSizeAfterId = 276;   // from the header-size field to the end of the order table
// Counted from the size field through the 22 zero bytes that end the instrument header written
// below.
const uint32_t InstrumentHeaderSize = 263;
// Three 32-bit lengths, six single bytes and the 22-byte name: 12 + 6 + 22.
const uint32_t SampleHeaderSize = 40;
const uint8_t Sample16Bit = 0x10;
const uint8_t PackedFlag = 0x80;

class ByteSink {
public:
    std::vector<uint8_t> bytes;

    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v)
    {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }

    // Writes `text` cut or zero-padded to exactly `width` bytes.
    void text(const std::string& text, size_t width)
    {
        // A text exactly `width` long is written without a terminating zero.
        size_t n = text.size() < width ? text.size() : width;
        bytes.insert(bytes.end(), text.begin(), text.begin() + n);
        zeros(width - n);
    }
    void patch16(size_t at, uint16_t v)
    {
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(v >> 8);
    }
};

void writeHeader(ByteSink& out, const XmModule& module)
{
    out.text("Extended Module: ", 17);
    out.text(module.name, 20);
    out.u8(0x1A);
    out.text(module.trackerName, 20);
    out.u16(0x0104);
    out.u32(HeaderSizeAfterId);
    // These casts lose no bits: validate caps every count at 256, channels at 32, speed at 31 and
    // tempo at 255.
    out.u16(uint16_t(module.orders.size()));
    out.u16(uint16_t(module.restartPosition));
    out.u16(uint16_t(module.channels));
    out.u16(uint16_t(module.patterns.size()));
    out.u16(uint16_t(module.instruments.size()));
    out.u16(1);   // linear frequency table
    out.u16(uint16_t(module.speed));
    out.u16(uint16_t(module.tempo));
    // Always 256 entries; positions past the song are written as zero.
    for (int i = 0; i < 256; ++i)
        out.u8(i < int(module.orders.size()) ? module.orders[i] : 0);
}

// A cell with every field present is stored plainly (5 bytes); any other is
// packed behind a flag byte naming the fields that follow.
void writeCell(ByteSink& out, const XmCell& cell)
{
    uint8_t mask = 0;
    if (cell.note)
        mask |= 0x01;
    if (cell.instrument)
        mask |= 0x02;
    if (cell.volume)
        mask |= 0x04;
    if (cell.effect)
        mask |= 0x08;
    if (cell.param)
        mask |= 0x10;
    // All five present: plain takes 5 bytes where packing would take 6, and the note byte's high
    // bit is clear since notes are capped at 97, so it cannot be mistaken for a flag.
    if (mask == 0x1F) {
        out.u8(cell.note);
        out.u8(cell.instrument);
        out.u8(cell.volume);
        out.u8(cell.effect);
        out.u8(cell.param);
        return;
    }
    // An empty cell shrinks to the single byte 0x80.
    out.u8(PackedFlag | mask);
    if (mask & 0x01)
        out.u8(cell.note);
    if (mask & 0x02)
        out.u8(cell.instrument);
    if (mask & 0x04)
        out.u8(cell.volume);
    if (mask & 0x08)
        out.u8(cell.effect);
    if (mask & 0x10)
        out.u8(cell.param);
}

void writePattern(ByteSink& out, const XmPattern& pattern)
{
    // The header length counts itself: 4 + 1 + 2 + 2 = 9.
    out.u32(9);   // pattern header length
    out.u8(0);    // packing type
    out.u16(uint16_t(pattern.rows));
    // Position of the packed size; it fits 16 bits, as 256 rows × 32 channels × 5 bytes is at most
    // 40960.
    size_t sizeField = out.bytes.size();
    out.u16(0);
    size_t dataStart = out.bytes.size();
    for (const XmCell& cell : pattern.cells)
        writeCell(out, cell);
    out.patch16(sizeField, uint16_t(out.bytes.size() - dataStart));
}

void writeEnvelopePoints(ByteSink& out, const XmEnvelope& envelope)
{
    // Always 12 points (48 bytes) with unused ones zero, as InstrumentHeaderSize assumes.
    for (int i = 0; i < MaxEnvelopePoints; ++i) {
        bool used = i < int(envelope.points.size());
        out.u16(used ? envelope.points[i].tick : 0);
        out.u16(used ? envelope.points[i].value : 0);
    }
}

uint8_t envelopeType(const XmEnvelope& envelope)
{
    if (envelope.points.empty())
        return 0;
    // Bit 0 enables the envelope, bit 1 sustain, bit 2 loop; validation makes a set loopStart
    // imply a set loopEnd.
    uint8_t type = 1;
    if (envelope.sustain >= 0)
        type |= 2;
    if (envelope.loopStart >= 0)
        type |= 4;
    return type;
}

void writeInstrument(ByteSink& out, const XmInstrument& instrument)
{
    const XmSample& sample = instrument.sample;
    const XmEnvelope& volume = instrument.volumeEnvelope;

    out.u32(InstrumentHeaderSize);
    out.text(instrument.name, 22);
    out.u8(0);
    out.u16(1);   // one sample
    out.u32(SampleHeaderSize);
    out.zeros(96);   // every note maps to sample 0
    writeEnvelopePoints(out, volume);
    // An empty panning envelope, matching the zero point count and type 0 written further on.
    writeEnvelopePoints(out, XmEnvelope());
    out.u8(uint8_t(volume.points.size()));
    out.u8(0);
    // Unused indices are written as 0; envelopeType leaves their bits clear.
    out.u8(uint8_t(volume.sustain < 0 ? 0 : volume.sustain));
    out.u8(uint8_t(volume.loopStart < 0 ? 0 : volume.loopStart));
    out.u8(uint8_t(volume.loopEnd < 0 ? 0 : volume.loopEnd));
    out.zeros(3);   // panning envelope sustain and loop
    out.u8(envelopeType(volume));
    out.u8(0);
    out.u8(instrument.vibrato.type);
    out.u8(instrument.vibrato.sweep);
    out.u8(instrument.vibrato.depth);
    out.u8(instrument.vibrato.rate);
    out.u16(instrument.fadeout);
    out.zeros(22);

    // Sample header: lengths in bytes, as the format counts them.
    out.u32(uint32_t(sample.pcm.size() * 2));
    // No overflow here: validateSample caps the frame count at 0x3FFFFFFF and keeps the loop
    // inside the sample.
    out.u32(sample.loopStart * 2);
    out.u32(sample.loopLength * 2);
    out.u8(sample.volume);
    out.u8(uint8_t(sample.finetune));
    // Loop type in the low two bits, 0x10 marking 16-bit data.
    out.u8(uint8_t(uint8_t(sample.loop) | Sample16Bit));
    out.u8(sample.panning);
    out.u8(uint8_t(sample.relativeNote));
    out.u8(0);
    out.text(sample.name, 22);

    // Delta coding: each frame is stored as its difference to the previous
    // one, wrapping in 16 bits.
    int16_t previous = 0;
    for (int16_t frame : sample.pcm) {
        // Unsigned subtraction wraps instead of overflowing: frames 100 then -100 are stored as
        // 100 and 0xFF38 (-200).
        out.u16(uint16_t(uint16_t(frame) - uint16_t(previous)));
        previous = frame;
    }
}

std::string validateEnvelope(const XmEnvelope& envelope)
{
    int count = int(envelope.points.size());
    if (count > MaxEnvelopePoints)
        return "envelope has more than 12 points";
    for (int i = 0; i < count; ++i) {
        if (envelope.points[i].value > 64)
            return "envelope value above 64";
        if (i > 0 && envelope.points[i].tick <= envelope.points[i - 1].tick)
            return "envelope ticks do not increase";
    }
    // -1 passes these checks, but an empty envelope with sustain 0 fails, since 0 >= 0.
    if (envelope.sustain >= count || envelope.loopStart >= count || envelope.loopEnd >= count)
        return "envelope sustain or loop point outside its points";
    // Loop start and end must be set together and in order; both -1 passes.
    if ((envelope.loopStart < 0) != (envelope.loopEnd < 0) || envelope.loopEnd < envelope.loopStart)
        return "envelope loop malformed";
    return {};
}

std::string validateSample(const XmSample& sample)
{
    if (sample.pcm.empty())
        return "sample has no frames";
    // Keeps the byte length, twice the frame count, within 32 bits.
    if (sample.pcm.size() > 0x3FFFFFFF)
        return "sample too long";
    if (sample.volume > 64)
        return "sample volume above 64";
    bool looped = sample.loop != XmLoop::None;
    // A loop type needs a positive length, and None needs zero.
    if (looped != (sample.loopLength > 0))
        return "sample loop length does not match its loop type";
    // Summed in 64 bits so a large start plus length cannot wrap past the check.
    if (uint64_t(sample.loopStart) + sample.loopLength > sample.pcm.size())
        return "sample loop outside the sample";
    return {};
}

std::string validatePattern(const XmPattern& pattern, int channels, size_t instruments)
{
    if (pattern.rows < 1 || pattern.rows > 256)
        return "pattern rows outside 1..256";
    if (pattern.channels != channels || pattern.cells.size() != size_t(pattern.rows) * channels)
        return "pattern cells do not match the channel count";
    for (const XmCell& cell : pattern.cells) {
        if (cell.note > XmKeyOff)
            return "note value above key off";
        // Instruments are 1-based, so a number equal to the count is still valid.
        if (cell.instrument > instruments)
            return "cell names a missing instrument";
    }
    return {};
}

}   // namespace

std::string XmWriter::validate(const XmModule& module)
{
    // Checks run in order and the first failure is returned as text; an empty string means the
    // module can be written.
    if (module.channels < 1 || module.channels > MaxChannels)
        return "channel count outside 1..32";
    if (module.orders.empty() || module.orders.size() > MaxOrders)
        return "order count outside 1..256";
    if (module.restartPosition < 0 || module.restartPosition >= int(module.orders.size()))
        return "restart position outside the order list";
    if (module.patterns.empty() || module.patterns.size() > MaxPatterns)
        return "pattern count outside 1..256";
    if (module.instruments.size() > MaxInstruments)
        return "more than 128 instruments";
    if (module.speed < 1 || module.speed > 31 || module.tempo < 32 || module.tempo > 255)
        return "speed or tempo out of range";
    // Order entries are pattern indices, so each must be below the pattern count.
    for (uint8_t order : module.orders)
        if (order >= module.patterns.size())
            return "order names a missing pattern";
    for (const XmPattern& pattern : module.patterns) {
        std::string reason = validatePattern(pattern, module.channels, module.instruments.size());
        if (!reason.empty())
            return reason;
    }
    // The envelope is checked before the sample; either message is prefixed with the instrument's
    // name.
    for (const XmInstrument& instrument : module.instruments) {
        std::string reason = validateEnvelope(instrument.volumeEnvelope);
        if (reason.empty())
            reason = validateSample(instrument.sample);
        if (!reason.empty())
            return instrument.name + ": " + reason;
    }
    return {};
}

std::vector<uint8_t> XmWriter::write(const XmModule& module, std::string& reason)
{
    // On success reason is left empty, so callers can test it after any call.
    reason = validate(module);
    if (!reason.empty())
        return {};
    ByteSink out;
    writeHeader(out, module);
    for (const XmPattern& pattern : module.patterns)
        writePattern(out, pattern);
    for (const XmInstrument& instrument : module.instruments)
        writeInstrument(out, instrument);
    return std::move(out.bytes);
}
