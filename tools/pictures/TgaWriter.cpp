/*
 * Encodes images as TGA files in memory. Each public encoder checks the image, fills a Header and
 * passes it to writeHeader, which emits the 18 header bytes and then the image ID. The encoder
 * then appends any colour map and calls writePixels, which walks rows in the order
 * layout.topRowFirst asks for and stores each row raw or through writeRunLengthRow. Invalid input
 * throws std::invalid_argument before any bytes are built.
 */
#include "tools/pictures/TgaWriter.h"

#include <cstring>
#include <stdexcept>

namespace {

// Descriptor bit 5: rows run from the top of the picture down; when clear, readers take the first
// row as the bottom.
constexpr uint8_t TOP_ROW_FIRST = 0x20;
constexpr int MAX_PACKET = 128;

// Only the header fields that vary between encoders; writeHeader writes the map start, the origins
// and the ID length itself.
struct Header {
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapEntryBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t alphaBits = 0;
};

// Little-endian, as every TGA word is stored: 480 (0x01E0) becomes E0 01.
void putWord(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t(value >> 8));
}

void checkSize(int width, int height, size_t pixelCount)
{
    // Width and height go into 16-bit header words, so 65535 is the largest either can be.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
        throw std::invalid_argument("TGA size out of range");
    }
    if (pixelCount != size_t(width) * size_t(height)) {
        throw std::invalid_argument("pixel count does not match the TGA size");
    }
}

void writeHeader(std::vector<uint8_t>& out, const Header& header, const TgaLayout& layout)
{
    if (layout.imageId.size() > 255) {
        throw std::invalid_argument("TGA image ID longer than 255 bytes");
    }
    // The ID length byte comes first; the ID bytes follow the fixed header and come before any
    // colour map.
    out.push_back(uint8_t(layout.imageId.size()));
    out.push_back(header.colourMapType);
    out.push_back(header.imageType);
    putWord(out, 0);   // first colour map entry
    putWord(out, header.colourMapLength);
    out.push_back(header.colourMapEntryBits);
    putWord(out, 0);   // x origin
    putWord(out, 0);   // y origin
    putWord(out, header.width);
    putWord(out, header.height);
    out.push_back(header.pixelDepth);
    // Low bits give the alpha bit count; bit 5 is ORed in from the layout.
    out.push_back(uint8_t(header.alphaBits | (layout.topRowFirst ? TOP_ROW_FIRST : 0)));
    out.insert(out.end(), layout.imageId.begin(), layout.imageId.end());
}

bool samePixel(const uint8_t* row, int a, int b, int bytesPerPixel)
{
    return std::memcmp(row + a * bytesPerPixel, row + b * bytesPerPixel, size_t(bytesPerPixel)) == 0;
}

// Repeat packets for runs of two or more equal pixels, raw packets between
// them; each packet holds at most 128 pixels and stays inside the row.
void writeRunLengthRow(std::vector<uint8_t>& out, const uint8_t* row, int width, int bytesPerPixel)
{
    int x = 0;
    while (x < width) {
        int run = 1;
        // Counts how many pixels from x on equal pixel x, capped at one packet.
        while (x + run < width && run < MAX_PACKET && samePixel(row, x, x + run, bytesPerPixel)) {
            ++run;
        }
        if (run >= 2) {
            // Repeat packet: high bit set, low seven bits hold the count minus one, then one
            // pixel; a run of 3 gives 0x82.
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), row + x * bytesPerPixel, row + (x + 1) * bytesPerPixel);
            x += run;
            continue;
        }
        // The raw packet grows until the next two pixels match, so that pair starts a repeat
        // packet. Example: A A A B C C gives 0x82 A, 0x00 B, 0x81 C.
        int end = x + 1;
        while (end < width && end - x < MAX_PACKET &&
               !(end + 1 < width && samePixel(row, end, end + 1, bytesPerPixel))) {
            ++end;
        }
        out.push_back(uint8_t(end - x - 1));
        out.insert(out.end(), row + x * bytesPerPixel, row + end * bytesPerPixel);
        x = end;
    }
}

// rows holds the picture top row first, tightly packed.
void writePixels(std::vector<uint8_t>& out, const std::vector<uint8_t>& rows, int width, int height, int bytesPerPixel,
                 const TgaLayout& layout)
{
    size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
    for (int i = 0; i < height; ++i) {
        // Bottom-up files write the last row first.
        int y = layout.topRowFirst ? i : height - 1 - i;
        const uint8_t* row = rows.data() + size_t(y) * rowBytes;
        if (layout.runLength) {
            writeRunLengthRow(out, row, width, bytesPerPixel);
        } else {
            out.insert(out.end(), row, row + rowBytes);
        }
    }
}

}   // namespace

std::vector<uint8_t> encodeTrueColourTga(const RgbaImage& image, int depth, const TgaLayout& layout)
{
    if (depth != 24 && depth != 32) {
        throw std::invalid_argument("true-colour TGA depth must be 24 or 32");
    }
    checkSize(image.width, image.height, image.pixels.size());
    // 3 bytes per pixel at depth 24, 4 at depth 32.
    int bytesPerPixel = depth / 8;
    std::vector<uint8_t> rows;
    rows.reserve(image.pixels.size() * size_t(bytesPerPixel));
    for (const Rgba& p : image.pixels) {
        // TGA stores blue, green, red, then alpha.
        rows.push_back(p.b);
        rows.push_back(p.g);
        rows.push_back(p.r);
        if (depth == 32) {
            rows.push_back(p.a);
        }
    }
    Header header;
    header.imageType = layout.runLength ? 10 : 2;
    header.width = uint16_t(image.width);
    header.height = uint16_t(image.height);
    header.pixelDepth = uint8_t(depth);
    header.alphaBits = depth == 32 ? 8 : 0;
    std::vector<uint8_t> out;
    writeHeader(out, header, layout);
    writePixels(out, rows, image.width, image.height, bytesPerPixel, layout);
    return out;
}

std::vector<uint8_t> encodeColourMappedTga(const IndexedImage& image, const TgaLayout& layout)
{
    checkSize(image.width, image.height, image.indices.size());
    if (image.palette.empty() || image.palette.size() > 256) {
        throw std::invalid_argument("colour map must hold 1 to 256 entries");
    }
    for (uint8_t index : image.indices) {
        // Every index must name an existing map entry, so a 2-entry map allows only 0 and 1.
        if (index >= image.palette.size()) {
            throw std::invalid_argument("palette index outside the colour map");
        }
    }
    Header header;
    header.colourMapType = 1;
    header.imageType = layout.runLength ? 9 : 1;
    header.colourMapLength = uint16_t(image.palette.size());
    header.colourMapEntryBits = 24;
    header.width = uint16_t(image.width);
    header.height = uint16_t(image.height);
    header.pixelDepth = 8;
    std::vector<uint8_t> out;
    writeHeader(out, header, layout);
    // The map follows the header and ID, three bytes per entry; the palette's alpha is not stored.
    for (const Rgba& entry : image.palette) {
        out.push_back(entry.b);
        out.push_back(entry.g);
        out.push_back(entry.r);
    }
    writePixels(out, image.indices, image.width, image.height, 1, layout);
    return out;
}

std::vector<uint8_t> encodeGreyscaleTga(const GreyImage& image, const TgaLayout& layout)
{
    checkSize(image.width, image.height, image.levels.size());
    Header header;
    // Level bytes are written as they are, one per pixel.
    header.imageType = layout.runLength ? 11 : 3;
    header.width = uint16_t(image.width);
    header.height = uint16_t(image.height);
    header.pixelDepth = 8;
    std::vector<uint8_t> out;
    writeHeader(out, header, layout);
    writePixels(out, image.levels, image.width, image.height, 1, layout);
    return out;
}
