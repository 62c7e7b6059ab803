/*
 * Assembles TGA byte streams for tests. Each setter returns the builder so calls chain, and
 * bytes() lays out the 18-byte header, then the id, colour map, pixel data and trailer, in that
 * order. The free helpers encode colour map entries and run-length packets. runLengthEncode splits
 * a pixel sequence into repeat packets for runs of two or more equal pixels and raw packets for
 * the rest, each capped at 128 pixels.
 */
#include "TgaBuilder.h"

#include <algorithm>
#include <cstring>

namespace {

// A packet's count is stored as count minus one in seven bits, so 128 pixels is the most one
// packet can hold.
constexpr int MAX_PACKET_PIXELS = 128;

void putLittle16(Bytes& out, uint16_t value)
{
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t(value >> 8));
}

bool samePixel(const Bytes& pixels, size_t a, size_t b, int bytesPerPixel)
{
    return memcmp(&pixels[a * bytesPerPixel], &pixels[b * bytesPerPixel], size_t(bytesPerPixel)) == 0;
}

// Length of the run of equal pixels starting at index, capped at one packet.
size_t runLength(const Bytes& pixels, size_t index, size_t count, int bytesPerPixel)
{
    // Starts at one because a pixel is always a run of itself; a result of 1 means the next pixel
    // differs, or the sequence or packet ends there.
    size_t n = 1;
    while (index + n < count && n < MAX_PACKET_PIXELS && samePixel(pixels, index, index + n, bytesPerPixel))
        ++n;
    return n;
}

}   // namespace

TgaBuilder::TgaBuilder(uint8_t imageType, uint16_t width, uint16_t height, uint8_t pixelDepth)
    : imageType_(imageType), width_(width), height_(height), pixelDepth_(pixelDepth)
{
}

TgaBuilder& TgaBuilder::descriptor(uint8_t value)
{
    descriptor_ = value;
    return *this;
}
TgaBuilder& TgaBuilder::topRowFirst()
{
    // ORing keeps any bits set by an earlier descriptor() call, but a later descriptor() call
    // replaces this bit too.
    descriptor_ |= 0x20;
    return *this;
}
TgaBuilder& TgaBuilder::id(const std::string& text)
{
    id_ = text;
    return *this;
}
TgaBuilder& TgaBuilder::colourMapType(uint8_t value)
{
    colourMapType_ = value;
    return *this;
}
TgaBuilder& TgaBuilder::colourMapLength(uint16_t value)
{
    colourMapLength_ = value;
    return *this;
}
TgaBuilder& TgaBuilder::pixels(const Bytes& stored)
{
    pixels_ = stored;
    return *this;
}
TgaBuilder& TgaBuilder::trailer(const Bytes& extra)
{
    trailer_ = extra;
    return *this;
}

TgaBuilder& TgaBuilder::colourMap(uint8_t entryBits, const Bytes& entries)
{
    // Rounds bits up to whole bytes, so 15 bits take 2 bytes; zero bits give a length of zero
    // instead of a division by zero. Six bytes of 24-bit entries make a length of 2.
    const size_t entryBytes = (entryBits + 7) / 8;
    colourMapType_ = 1;
    colourMapEntryBits_ = entryBits;
    colourMapLength_ = uint16_t(entryBytes ? entries.size() / entryBytes : 0);
    colourMap_ = entries;
    return *this;
}

Bytes TgaBuilder::bytes() const
{
    Bytes out;
    // Only the id's length goes in the header; the id bytes follow the 18 header bytes.
    out.push_back(uint8_t(id_.size()));
    out.push_back(colourMapType_);
    out.push_back(imageType_);
    putLittle16(out, 0);   // first colour map entry
    putLittle16(out, colourMapLength_);
    out.push_back(colourMapEntryBits_);
    putLittle16(out, 0);   // x origin
    putLittle16(out, 0);   // y origin
    putLittle16(out, width_);
    putLittle16(out, height_);
    out.push_back(pixelDepth_);
    out.push_back(descriptor_);
    out.insert(out.end(), id_.begin(), id_.end());
    out.insert(out.end(), colourMap_.begin(), colourMap_.end());
    out.insert(out.end(), pixels_.begin(), pixels_.end());
    out.insert(out.end(), trailer_.begin(), trailer_.end());
    return out;
}

Bytes mapEntry(int bits, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    switch (bits) {
    case 15:
    case 16: {
        // Red 255, green 128, blue 8 keep 31, 16 and 1, giving 0x7E01, which is stored low byte
        // first as 01 7E; the top bit stays clear.
        const uint16_t v = uint16_t(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
        return {uint8_t(v & 0xFF), uint8_t(v >> 8)};
    }
    // TGA stores the channels blue first.
    case 24: return {blue, green, red};
    case 32: return {blue, green, red, alpha};
    default: return {};
    }
}

Bytes repeatPacket(int count, const Bytes& pixel)
{
    // The high bit marks a repeat packet, so a count of 3 gives a header of 0x82.
    Bytes out{uint8_t(0x80 | (count - 1))};
    out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

Bytes rawPacket(const Bytes& pixels, int bytesPerPixel)
{
    // The high bit stays clear for a raw packet, and the low bits hold the pixel count minus one.
    Bytes out{uint8_t(pixels.size() / size_t(bytesPerPixel) - 1)};
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

Bytes runLengthEncode(const Bytes& pixels, int bytesPerPixel)
{
    const size_t count = pixels.size() / size_t(bytesPerPixel);
    Bytes out;
    size_t i = 0;
    while (i < count) {
        const size_t run = runLength(pixels, i, count, bytesPerPixel);
        // Only runs of two or more pay for a repeat packet; a lone pixel falls through to the raw
        // branch.
        if (run >= 2) {
            Bytes pixel(pixels.begin() + long(i * bytesPerPixel), pixels.begin() + long((i + 1) * bytesPerPixel));
            Bytes packet = repeatPacket(int(run), pixel);
            out.insert(out.end(), packet.begin(), packet.end());
            i += run;
            continue;
        }
        // Gather literals until the next run of two or the packet is full.
        size_t end = i + 1;
        // Stops before any pixel that begins a run of two, so A B C C becomes raw(A B) followed by
        // repeat(2, C).
        while (end < count && end - i < MAX_PACKET_PIXELS && runLength(pixels, end, count, bytesPerPixel) < 2)
            ++end;
        Bytes literal(pixels.begin() + long(i * bytesPerPixel), pixels.begin() + long(end * bytesPerPixel));
        Bytes packet = rawPacket(literal, bytesPerPixel);
        out.insert(out.end(), packet.begin(), packet.end());
        i = end;
    }
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}
