#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pictures/Image.h"

// How a TGA file lays out its rows and pixels. Run-length packets never span
// two rows, so every file is also valid for readers that insist on that.
struct TgaLayout {
    bool runLength = false;
    bool topRowFirst = true;   // descriptor bit 5
    std::string imageId;       // at most 255 bytes, skipped by readers
};

// True colour, image type 2 (10 with runLength): depth 24 stores blue, green,
// red; depth 32 adds the alpha byte and marks 8 alpha bits in the descriptor.
std::vector<uint8_t> encodeTrueColourTga(const RgbaImage& image, int depth, const TgaLayout& layout);

// Colour-mapped, image type 1 (9 with runLength): 8-bit indices and a 24-bit
// colour map of at most 256 entries starting at entry 0.
std::vector<uint8_t> encodeColourMappedTga(const IndexedImage& image, const TgaLayout& layout);

// Greyscale, image type 3 (11 with runLength): one level byte per pixel.
std::vector<uint8_t> encodeGreyscaleTga(const GreyImage& image, const TgaLayout& layout);
