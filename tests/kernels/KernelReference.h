/*
 * Reference versions of the pixel kernels are written here as plain loops over an Image, a byte
 * copy of an SDL surface's pixel memory. A test can run the production kernel on the surface, run
 * the reference on the copy, and compare the bytes. loadPixel and storePixel convert between a
 * Layout and raw bytes; plot and wipe write through them, and plasma and text also write bytes by
 * hand. wipe takes its per-level weights from wipeWeights and mixes pixels through blend32 or
 * blend16. rotozoom draws one std::rand value per row, so a comparison needs the same random state
 * on both sides.
 */
#pragma once
// Plain, unoptimised versions of the pixel kernels and the text writer,
// written straight from their formulas, for bit-for-bit comparison with the
// production code. They work on a byte copy of a surface.
#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace reference {

// The five display pixel layouts.
enum class Layout { palette8, rgb555, rgb565, bytes24, word32 };

// Gives the number of bytes one pixel of the layout takes, which is the size argument Image::at
// expects; the trailing 0 is reached only for a value outside the five enumerators.
inline int bytesPerPixel(Layout layout)
{
    switch (layout) {
    case Layout::palette8: return 1;
    case Layout::rgb555:
    case Layout::rgb565: return 2;
    case Layout::bytes24: return 3;
    case Layout::word32: return 4;
    }
    return 0;
}

// A byte copy of a surface's pixels.
struct Image {
    int width = 0;
    int height = 0;
    // Row stride in bytes, copied from the surface; it can exceed width times pixel size when rows
    // are padded, and at() steps rows by it.
    int pitch = 0;
    // Holds exactly h * pitch bytes, copied at construction; writes here never reach the surface,
    // and later surface changes are not seen.
    std::vector<uint8_t> bytes;

    // The surface's pixel memory must be readable for h * pitch bytes when this runs.
    explicit Image(const SDL_Surface* surface)
        : width(surface->w), height(surface->h), pitch(surface->pitch),
          bytes(static_cast<const uint8_t*>(surface->pixels),
                static_cast<const uint8_t*>(surface->pixels) + size_t(surface->h) * surface->pitch)
    {
    }

    // Returns the address of pixel (x, y) for pixels of size bytes, with no bounds check, so
    // callers clip first. Example: pitch 80, size 2, (3, 1) gives offset 80 + 6 = 86.
    uint8_t* at(int x, int y, int size) { return bytes.data() + size_t(y) * pitch + size_t(x) * size; }
    const uint8_t* at(int x, int y, int size) const { return bytes.data() + size_t(y) * pitch + size_t(x) * size; }
};

// A raw colour value as each layout keeps it: the low bits that fit, the
// 24-bit layout with bits 16-23 first in memory, the 32-bit one in the
// machine's byte order.
inline uint32_t loadPixel(Layout layout, const uint8_t* p)
{
    // 16- and 32-bit values are read through memcpy in native byte order, which works at any
    // alignment; the 24-bit value is assembled byte by byte, so it is the same on every machine.
    switch (layout) {
    case Layout::palette8: return p[0];
    case Layout::rgb555:
    case Layout::rgb565: {
        uint16_t word;
        std::memcpy(&word, p, 2);
        return word;
    }
    case Layout::bytes24: return p[0] * 65536u + p[1] * 256u + p[2];
    case Layout::word32: {
        uint32_t word;
        std::memcpy(&word, p, 4);
        return word;
    }
    }
    return 0;
}

// The inverse of loadPixel writes only the bits the layout holds and drops the rest of colour:
// 0x12345678 stores 0x78 in palette8 and 0x5678 in the 16-bit layouts.
inline void storePixel(Layout layout, uint8_t* p, uint32_t colour)
{
    switch (layout) {
    case Layout::palette8: p[0] = uint8_t(colour & 0xFF); return;
    case Layout::rgb555:
    case Layout::rgb565: {
        const uint16_t word = uint16_t(colour & 0xFFFF);
        std::memcpy(p, &word, 2);
        return;
    }
    case Layout::bytes24:
        p[0] = uint8_t((colour >> 16) & 0xFF);
        p[1] = uint8_t((colour >> 8) & 0xFF);
        p[2] = uint8_t(colour & 0xFF);
        return;
    case Layout::word32: std::memcpy(p, &colour, 4); return;
    }
}

// Plots: the pixel, or the 2x2 block, when its top-left pixel is inside
// (coordinates compared as unsigned). Block pixels outside are not drawn.
inline void plot(Image& image, Layout layout, int x, int y, uint32_t colour, int blockSize)
{
    // A negative x becomes at least 2^31 as unsigned and fails the same >= test as an x past the
    // right edge; only the top-left pixel is tested here.
    if (unsigned(x) >= unsigned(image.width) || unsigned(y) >= unsigned(image.height))
        return;
    for (int dy = 0; dy < blockSize; ++dy)
        for (int dx = 0; dx < blockSize; ++dx)
            if (x + dx < image.width && y + dy < image.height)
                storePixel(layout, image.at(x + dx, y + dy, bytesPerPixel(layout)), colour);
}

// The wipe's weight table, signed 32-bit arithmetic, divisions truncating.
inline std::array<int, 256> wipeWeights(int position, int softness)
{
    std::array<int, 256> table{};
    // t is the level at the centre of the ramp; it falls from 256 at position 0 to -softness at
    // position 256. Example: position 128, softness 10 gives t = 256 - 34048/256 = 256 - 133 =
    // 123.
    const int t = 256 - (position * (softness + 256)) / 256;
    for (int i = 0; i < 256; ++i) {
        // A linear ramp of slope 128/softness passes through 128 at level t and is truncated
        // toward zero, then clamped. With t = 123 and softness 10, level 114 gives -1152/10 =
        // -115, plus 128 is 13; level 133 gives 256, which is clamped to 255.
        int v = (128 * i - 128 * t) / softness + 128;
        if (v < 0)
            v = 0;
        if (v > 255)
            v = 255;
        // Outside t ± softness the weight is forced to 0 or 255. Softness must be at least 1 here,
        // because it is a divisor on the ramp line above.
        if (i < t - softness)
            table[i] = 0;
        else if (i > t + softness)
            table[i] = 255;
        else
            table[i] = v;
    }
    return table;
}

// Masking red and blue into separate bytes of one word lets a single multiply scale both; green is
// scaled on its own. The unsigned difference may wrap, but the shift, the added D and the final
// mask keep only the lane bits. D's top byte passes through unchanged.
inline uint32_t blend32(uint32_t S, uint32_t D, uint32_t w)
{
    const uint32_t rb = (((((S & 0x00FF00FF) - (D & 0x00FF00FF)) * w) >> 8) + (D & 0x00FF00FF)) & 0x00FF00FF;
    const uint32_t g = (((((S & 0x0000FF00) - (D & 0x0000FF00)) * w) >> 8) + (D & 0x0000FF00)) & 0x0000FF00;
    return rb | g | (D & 0xFF000000);
}

// spread copies the green field 16 bits up and clears it below, which leaves zero bits between the
// fields so one multiply scales all three. The weight is cut to 5 bits (k = w >> 3), and (r >> 16)
// | r folds the fields back. Example with 565 masks, S = 0xFFFF, D = 0, w = 128: spread(S) =
// 0x07E0F81F, k = 16, shifted product 0x03F07C0F, masked 0x03E0780F, folded 0x7BEF.
inline uint32_t blend16(uint32_t S, uint32_t D, uint32_t w, uint32_t greenMask, uint32_t redBlueMask)
{
    auto spread = [&](uint32_t p) { return ((p & greenMask) << 16) | (p & redBlueMask); };
    const uint32_t k = w >> 3;
    const uint32_t r = ((((spread(S) - spread(D)) * k) >> 5) + spread(D)) & ((greenMask << 16) | redBlueMask);
    return ((r >> 16) | r) & 0xFFFF;
}

// One frame of the mask wipe over 640x480.
inline void wipe(Image& destination, const Image& source, const Image& mask, Layout layout, int position, int softness)
{
    const std::array<int, 256> table = wipeWeights(position, softness);
    const int size = bytesPerPixel(layout);
    // The area is fixed at 640x480 whatever the image sizes. Bytes beyond it stay as they are, and
    // every image must be at least that large.
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int w = table[*mask.at(x, y, 1)];
            uint8_t* d = destination.at(x, y, size);
            const uint8_t* s = source.at(x, y, size);
            // Weight 0 leaves the destination alone, and 255 copies the source bytes as they are;
            // neither case reads the destination or blends.
            if (w == 0)
                continue;
            if (w == 255) {
                std::memcpy(d, s, size);
                continue;
            }
            const uint32_t S = loadPixel(layout, s);
            const uint32_t D = loadPixel(layout, d);
            switch (layout) {
            case Layout::word32:
            // 24-bit values from loadPixel have a zero top byte, and blend32 keeps D's top byte,
            // so the result fits the three stored bytes.
            case Layout::bytes24: storePixel(layout, d, blend32(S, D, w)); break;
            case Layout::rgb565: storePixel(layout, d, blend16(S, D, w, 0x07E0, 0xF81F)); break;
            case Layout::rgb555: storePixel(layout, d, blend16(S, D, w, 0x03E0, 0x7C1F)); break;
            case Layout::palette8:
                // 8-bit pixels are palette indices and cannot be mixed. The weight is compared
                // with an ordered 4x4 threshold of 0, 32, 64 or 96 from (x | y) & 3, so any weight
                // above 96 copies every pixel.
                if (w > 32 * ((x | y) & 3))
                    *d = *s;
                break;
            }
        }
    }
}

// The plasma over 640x480 at time T, with the full tables.
struct PlasmaTables {
    // R holds six per-row terms and C holds three per-column terms over a 1280-wide strip; a, b
    // and c are per-row offsets into C, each from 0 to 64.
    int R[6][480];
    int C[3][1280];
    int a[480], b[480], c[480];

    explicit PlasmaTables(double T)
    {
        // k1, k2 and k3 move between 0.1 and 0.5 as T changes and scale some of the sine arguments
        // below.
        const double k1 = 0.2 * std::cos(0.001 * T) + 0.3;
        const double k2 = 0.2 * std::cos(0.002 * T) + 0.3;
        const double k3 = 0.2 * std::cos(0.003 * T) + 0.3;
        for (int yi = 0; yi < 480; ++yi) {
            const double y = yi;
            // Each term is a product of two unit waves, plus 1, times 8 or 16, so it lies from 0
            // to 16 or from 0 to 32 after truncation toward zero.
            R[0][yi] = int((std::sin(y * k1 * 0.08 + T * 0.01) * std::cos(y * 0.001 + T * 0.0003) + 1) * 8);
            R[1][yi] = int((std::cos(y * 0.004 + T * 0.0002) * std::sin(y * k2 * 0.03 + T * 0.02) + 1) * 16);
            R[2][yi] = int((std::cos(T * 0.0001 - y * 0.0002) * std::sin(T * 0.003 - y * k3 * 0.02) + 1) * 8);
            R[3][yi] = int((std::sin((y * k1 + T) * 0.02) * std::cos(y * 0.006 + T * 0.0001) + 1) * 8);
            R[4][yi] = int((std::sin(y * k2 * 0.01 + T * 0.004) * std::cos(y * 0.0004 + T * 0.0002) + 1) * 16);
            R[5][yi] = int((std::cos(T * 0.0003 - y * 0.003) * std::sin(T * 0.01 - y * k3 * 0.03) + 1) * 8);
            a[yi] = int((std::cos(y * 0.004 + T * 0.001) + 1) * 32);
            b[yi] = int((std::cos(y * 0.002 + T * 0.0002) + 1) * 32);
            c[yi] = int((std::cos(y * 0.01 + T * 0.0003) + 1) * 32);
        }
        for (int xi = 0; xi < 1280; ++xi) {
            const double x = xi;
            C[0][xi] = int((std::sin(T * 0.01 - x * k1 * 0.08) * std::cos(x * 0.0008 + T * 0.0004) + 1) * 8);
            C[1][xi] = int((std::cos(T * 0.0003 - x * 0.001) * std::sin(x * k2 * 0.05 + T * 0.02) + 1) * 16);
            C[2][xi] = int((std::sin(x * k3 * 0.02 + T * 0.003) * std::cos(x * 0.003 + T * 0.0002) + 1) * 8);
        }
    }
};

inline void plasma(Image& target, Layout layout, double T)
{
    // The tables total 6*480 + 3*1280 + 3*480 = 8160 ints, about 32 KB; they are allocated on the
    // heap and deleted at the end.
    const PlasmaTables* tables = new PlasmaTables(T);
    const PlasmaTables& w = *tables;
    const int size = bytesPerPixel(layout);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The index 640 + a[y] - x runs from 640 + 0 - 639 = 1 to 640 + 64 - 0 = 704, inside
            // C's 1280 columns. Each channel is one column term plus the mean of two row terms.
            const uint32_t red = w.C[0][640 + w.a[y] - x] + (w.R[0][y] + w.R[3][y]) / 2;
            const uint32_t green = w.C[1][640 + w.b[y] - x] + (w.R[1][y] + w.R[4][y]) / 2;
            const uint32_t blue = w.C[2][640 + w.c[y] - x] + (w.R[2][y] + w.R[5][y]) / 2;
            uint8_t* p = target.at(x, y, size);
            switch (layout) {
            // The channels are shifted into place without clamping; the 24-bit case writes red,
            // green and blue in memory order by hand.
            case Layout::word32: storePixel(layout, p, (red << 16) | (green << 8) | blue); break;
            case Layout::bytes24:
                p[0] = uint8_t(red);
                p[1] = uint8_t(green);
                p[2] = uint8_t(blue);
                break;
            case Layout::rgb565: storePixel(layout, p, ((red << 11) | (green << 5) | blue) & 0xFFFF); break;
            case Layout::rgb555: storePixel(layout, p, blue); break;
            case Layout::palette8: *p = uint8_t(blue); break;
            }
        }
    }
    delete tables;
}

// The feedback rotozoom: 480 rows of 512 pixels, row stride 1024 bytes.
inline void rotozoom(Image& destination, const Image& source, double scale, float angle, float shiftX, float shiftY,
                     const int32_t (&jitterRows)[32][1024])
{
    // angle is scaled by a float constant into theta. u and v hold the source position of a row's
    // first pixel, and the row steps move that start along the perpendicular direction.
    const double theta = angle * double(0.024543693f);
    const double phi = 2.355 - theta;
    float u = float((std::cos(phi) * scale * 360 + shiftX) + 256);
    float v = float((256 - std::sin(phi) * scale * 360) + shiftY);
    const float rowStepU = float(std::cos(theta + 1.57) * scale);
    const float rowStepV = float(std::sin(theta + 1.57) * scale);
    // Steps along a row are 16.16 fixed point: scale 1 and theta 0 give stepU = 65536, one source
    // pixel per destination pixel.
    const int32_t stepU = int32_t(std::cos(theta) * scale * 65536);
    const int32_t stepV = int32_t(std::sin(theta) * scale * 65536);
    for (int r = 0; r < 480; ++r) {
        // Each row restarts from the float position converted to 16.16, so rounding along one row
        // does not carry into the next.
        int32_t U = int32_t(u * 65536.0);
        int32_t V = int32_t(v * 65536.0);
        u = u + rowStepU;
        v = v + rowStepV;
        // One std::rand call per row picks one of 32 jitter rows. Each row holds 512 interleaved
        // (dx, dy) pairs, with J[2i] for x and J[2i+1] for y.
        const int32_t* J = jitterRows[std::rand() & 31];
        for (int i = 0; i < 512; ++i) {
            const int32_t x = (U >> 16) + J[2 * i];
            const int32_t y = (V >> 16) + J[2 * i + 1];
            // Positions wrap as 32-bit two's complement, as the kernel's do.
            U = int32_t(uint32_t(U) + uint32_t(stepU));
            V = int32_t(uint32_t(V) + uint32_t(stepV));
            // The source is read as 512-pixel rows of 2 bytes. Masking the index with 0x3FFFF
            // keeps n in 0..262143 whatever the sign of x and y, so the read stays within the
            // first 524288 bytes of source.
            const int32_t n = (y * 512 + x) & 0x3FFFF;
            // Destination rows are written at a fixed 1024-byte stride, not the image's pitch, at
            // 2 bytes per pixel.
            std::memcpy(destination.bytes.data() + r * 1024 + 2 * i, source.bytes.data() + 2 * n, 2);
        }
    }
}

// The 8x8 text writer: bits 7..1 of each glyph row, pen +8 per character,
// stop once the pen passes the width; pixels outside the image are skipped.
inline void text(Image& target, int size, int x, int y, const char* string, uint32_t colour,
                 const uint8_t (&font)[96][8])
{
    for (const char* s = string; *s != 0; ++s) {
        // Casting through signed char makes bytes 128 and up negative on every platform. Those
        // bytes and control codes therefore all draw glyph 127, font row 95.
        int code = static_cast<signed char>(*s);
        if (code < 32 || code > 127)
            code = 127;
        for (int r = 0; r < 8; ++r) {
            // Bit 7 is the leftmost column and bit 0 is never drawn, so a glyph is at most 7
            // pixels wide within its 8-pixel advance.
            for (int bit = 7; bit >= 1; --bit) {
                const int px = x + (7 - bit);
                const int py = y + r;
                if (!((font[code - 32][r] >> bit) & 1))
                    continue;
                if (px < 0 || px >= target.width || py < 0 || py >= target.height)
                    continue;
                // size is the pixel width in bytes, not a Layout: 2 always stores as 16 bits and 4
                // as a native 32-bit word.
                uint8_t* p = target.at(px, py, size);
                if (size == 1)
                    p[0] = uint8_t(colour & 0xFF);
                if (size == 2)
                    storePixel(Layout::rgb565, p, colour);
                if (size == 4)
                    storePixel(Layout::word32, p, colour);
                // The 3-byte case writes the low byte first, the reverse of storePixel's bytes24
                // order.
                if (size == 3) {
                    p[0] = uint8_t(colour & 0xFF);
                    p[1] = uint8_t((colour >> 8) & 0xFF);
                    p[2] = uint8_t((colour >> 16) & 0xFF);
                }
            }
        }
        // The stop test runs after the advance. On width 20 starting at x = 0, characters land at
        // 0, 8 and 16; then x = 24 exceeds 20 and the loop ends.
        x += 8;
        if (x > target.width)
            break;
    }
}

}   // namespace reference
