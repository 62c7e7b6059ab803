/*
 * Decodes a TGA file from memory into a DecodedTga, or stops with `ok` false and a reason in
 * `error`. It reads the 18-byte header and checks the image type, depth, colour map and descriptor
 * before it reads any pixels. A first pass expands raw or run-length rows into a byte buffer in
 * file order and tracks packets that carry over row ends. A second pass flips rows to top-first
 * and turns each pixel into a colour, and into an index for mapped and grey types.
 */
#pragma once

// An independent TGA decoder for the tools' tests: it reads the files the
// picture painter writes by the same acceptance rules as the demo's reader
// (image types 1, 2, 3, 9, 10, 11; packets may carry over rows) and reports
// whether any run-length packet crossed a row end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pictures/Image.h"

struct DecodedTga {
    bool ok = false;
    std::string error;
    int idLength = 0;
    int colourMapType = 0;
    int imageType = 0;
    int colourMapLength = 0;
    int colourMapEntryBits = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    int descriptor = 0;
    // Set when a run-length packet holds more pixels than are left in its row, or when a row
    // starts with pixels still owed.
    bool packetCrossedRow = false;
    std::vector<Rgba> palette;
    std::vector<uint8_t> indices;   // colour-mapped and greyscale: one byte per pixel, top row first
    RgbaImage image;                // every type as colour, top row first; alpha 255 without an alpha byte
};

inline DecodedTga decodeTga(const std::vector<uint8_t>& file)
{
    DecodedTga tga;
    // Every refusal goes through here: it records the reason and returns a copy of the result with
    // `ok` still false.
    auto fail = [&](const char* why) {
        tga.error = why;
        return tga;
    };
    if (file.size() < 18) {
        return fail("short header");
    }
    // A little-endian 16-bit field: the bytes 0x2C 0x01 give 300.
    auto word = [&](size_t at) { return int(file[at] | (file[at + 1] << 8)); };
    tga.idLength = file[0];
    tga.colourMapType = file[1];
    tga.imageType = file[2];
    tga.colourMapLength = word(5);
    tga.colourMapEntryBits = file[7];
    tga.width = word(12);
    tga.height = word(14);
    tga.depth = file[16];
    tga.descriptor = file[17];

    bool mapped = tga.imageType == 1 || tga.imageType == 9;
    bool grey = tga.imageType == 3 || tga.imageType == 11;
    bool trueColour = tga.imageType == 2 || tga.imageType == 10;
    // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3.
    bool runLength = tga.imageType >= 9;
    if (!mapped && !grey && !trueColour) {
        return fail("image type refused");
    }
    if ((mapped || grey) && tga.depth != 8) {
        return fail("indexed depth must be 8");
    }
    if (trueColour && tga.depth != 15 && tga.depth != 16 && tga.depth != 24 && tga.depth != 32) {
        return fail("true-colour depth refused");
    }
    if (mapped && (tga.colourMapType == 0 || tga.colourMapLength > 256)) {
        return fail("colour map missing or too long");
    }
    // 0xD0 covers bits 4, 6 and 7, so only bit 5 (top row first) and the alpha bits 0 to 3 may be
    // set.
    if (tga.descriptor & 0xD0) {
        return fail("descriptor bits refused");
    }
    if (trueColour && tga.depth != 24 && tga.depth != 32) {
        return fail("this decoder reads 24 and 32 bits only");
    }

    // The image ID sits between the header and the colour map or the pixels, and is skipped.
    size_t at = 18 + size_t(tga.idLength);
    if (tga.colourMapType != 0) {
        // Entry sizes round up to whole bytes: 24 bits give 3 and 15 give 2. A map is skipped even
        // on types that do not use it.
        size_t entryBytes = size_t(tga.colourMapEntryBits + 7) / 8;
        size_t mapBytes = entryBytes * size_t(tga.colourMapLength);
        if (at + mapBytes > file.size()) {
            return fail("colour map truncated");
        }
        if (mapped) {
            if (tga.colourMapEntryBits != 24) {
                return fail("this decoder reads 24-bit colour maps only");
            }
            for (int i = 0; i < tga.colourMapLength; ++i) {
                const uint8_t* e = &file[at + size_t(i) * 3];
                tga.palette.push_back(Rgba{e[2], e[1], e[0], 255});
            }
        }
        at += mapBytes;
    }

    // Depth 8 gives 1 byte per pixel, 24 gives 3 and 32 gives 4.
    int bytesPerPixel = tga.depth / 8;
    size_t rowBytes = size_t(tga.width) * size_t(bytesPerPixel);
    std::vector<uint8_t> stored(rowBytes * size_t(tga.height));
    // These counts outlive the row loop, so a packet left unfinished at one row end goes on
    // filling the next row.
    int literalOwed = 0;
    int copiesOwed = 0;
    const uint8_t* repeated = nullptr;
    for (int row = 0; row < tga.height; ++row) {
        uint8_t* out = &stored[size_t(row) * rowBytes];
        if (!runLength) {
            if (at + rowBytes > file.size()) {
                return fail("pixel data truncated");
            }
            std::copy(&file[at], &file[at] + rowBytes, out);
            at += rowBytes;
            continue;
        }
        if (literalOwed || copiesOwed) {
            tga.packetCrossedRow = true;
        }
        int x = 0;
        while (x < tga.width) {
            if (literalOwed == 0 && copiesOwed == 0) {
                if (at >= file.size()) {
                    return fail("packet header missing");
                }
                uint8_t h = file[at++];
                // The low seven bits hold the count minus one: 0x83 is a repeat packet of 4 pixels
                // and 0x05 a raw packet of 6.
                int count = (h & 0x7F) + 1;
                if (h & 0x80) {
                    if (at + size_t(bytesPerPixel) > file.size()) {
                        return fail("repeat pixel missing");
                    }
                    repeated = &file[at];
                    at += size_t(bytesPerPixel);
                    copiesOwed = count;
                } else {
                    literalOwed = count;
                }
                // For example, with width 3 and x at 2, a count of 4 leaves 3 pixels owed for the
                // next row.
                if (count > tga.width - x) {
                    tga.packetCrossedRow = true;
                }
            }
            if (literalOwed) {
                int n = std::min(literalOwed, tga.width - x);
                size_t bytes = size_t(n) * size_t(bytesPerPixel);
                if (at + bytes > file.size()) {
                    return fail("literal pixels missing");
                }
                std::copy(&file[at], &file[at] + bytes, out + size_t(x) * size_t(bytesPerPixel));
                at += bytes;
                literalOwed -= n;
                x += n;
            } else {
                int n = std::min(copiesOwed, tga.width - x);
                for (int i = 0; i < n; ++i) {
                    std::copy(repeated, repeated + bytesPerPixel, out + size_t(x + i) * size_t(bytesPerPixel));
                }
                copiesOwed -= n;
                x += n;
            }
        }
    }

    // `stored` keeps rows in file order. For bottom-first files, stored row 0 becomes y = height -
    // 1.
    bool topFirst = (tga.descriptor & 0x20) != 0;
    tga.image = RgbaImage(tga.width, tga.height);
    if (mapped || grey) {
        tga.indices.resize(size_t(tga.width) * size_t(tga.height));
    }
    for (int row = 0; row < tga.height; ++row) {
        int y = topFirst ? row : tga.height - 1 - row;
        const uint8_t* in = &stored[size_t(row) * rowBytes];
        for (int x = 0; x < tga.width; ++x) {
            const uint8_t* p = in + size_t(x) * size_t(bytesPerPixel);
            Rgba colour;
            if (mapped || grey) {
                tga.indices[size_t(y) * size_t(tga.width) + size_t(x)] = p[0];
                if (grey) {
                    colour = Rgba{p[0], p[0], p[0], 255};
                } else if (p[0] < tga.palette.size()) {
                    colour = tga.palette[p[0]];
                } else {
                    // Indices are checked against the map's actual length, so index 3 in a 3-entry
                    // map fails.
                    return fail("index outside the colour map");
                }
            } else {
                // Pixels are stored as blue, green, red and, at 32 bits only, alpha.
                colour = Rgba{p[2], p[1], p[0], uint8_t(bytesPerPixel == 4 ? p[3] : 255)};
            }
            tga.image.at(x, y) = colour;
        }
    }
    tga.ok = true;
    return tga;
}
