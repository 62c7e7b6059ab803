#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Builds the bytes of a TGA file field by field. Nothing is checked: a test
// can describe any header, consistent or not.
class TgaBuilder {
public:
    TgaBuilder(uint8_t imageType, uint16_t width, uint16_t height, uint8_t pixelDepth);

    TgaBuilder& descriptor(uint8_t value);
    TgaBuilder& topRowFirst();   // sets descriptor bit 5
    TgaBuilder& id(const std::string& text);
    // Appends a colour map of entries (entryBits each, already encoded); sets
    // the colour map type to 1 and the length to the number of entries.
    TgaBuilder& colourMap(uint8_t entryBits, const Bytes& entries);
    TgaBuilder& colourMapType(uint8_t value);
    TgaBuilder& colourMapLength(uint16_t value);   // claim a length of one's own
    TgaBuilder& pixels(const Bytes& stored);       // raw rows or packets, as stored
    TgaBuilder& trailer(const Bytes& extra);       // bytes after the pixel data

    Bytes bytes() const;

private:
    uint8_t imageType_;
    uint16_t width_, height_;
    uint8_t pixelDepth_;
    uint8_t descriptor_ = 0;
    uint8_t colourMapType_ = 0;
    uint16_t colourMapLength_ = 0;
    uint8_t colourMapEntryBits_ = 0;
    std::string id_;
    Bytes colourMap_, pixels_, trailer_;
};

// One encoded colour map entry. 15 and 16 bits keep the top five bits of each
// channel; alpha is stored only in 32-bit entries.
Bytes mapEntry(int bits, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255);

// Run-length packets: a repeat packet of count (1..128) copies of one pixel,
// and a raw packet of the given pixels (1..128 of bytesPerPixel bytes each).
Bytes repeatPacket(int count, const Bytes& pixel);
Bytes rawPacket(const Bytes& pixels, int bytesPerPixel);

// Encodes a stored pixel sequence (rows in file order, concatenated) as
// run-length packets; packets run on across row ends.
Bytes runLengthEncode(const Bytes& pixels, int bytesPerPixel);

// Joins byte sequences.
Bytes concat(std::initializer_list<Bytes> parts);
