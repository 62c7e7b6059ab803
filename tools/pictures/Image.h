#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Straight (not premultiplied) 8-bit colour with coverage.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

inline bool operator==(const Rgba& left, const Rgba& right)
{
    return left.r == right.r && left.g == right.g && left.b == right.b && left.a == right.a;
}

// Row-major picture, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
    Rgba& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const Rgba& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Row-major grey levels 0-255, top row first.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> levels;

    GreyImage() = default;
    GreyImage(int w, int h) : width(w), height(h), levels(size_t(w) * size_t(h)) {}
};

// Palette indices into at most 256 opaque colours (alpha ignored), top row first.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
    std::vector<Rgba> palette;
};
