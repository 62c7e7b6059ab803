#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

// What the kernels know about one display pixel format: how a pixel is
// stored, how two pixels blend under a wipe weight and how the plasma packs
// its channels. Pixels and colours travel as 32-bit raw values of the format,
// singly or four at a time in PixelLanes; the blends are written once for
// both.

typedef uint32_t PixelLanes __attribute__((vector_size(16)));
constexpr int PIXEL_LANES = 4;

// The blends work in unsigned 32-bit words, one pixel or four.
template <class Value>
constexpr bool isPixelValue = std::is_same_v<Value, uint32_t> || std::is_same_v<Value, PixelLanes>;

// Storage only. Pixels are moved with memcpy, so rows need no alignment.
struct ByteStore {
    static constexpr int bytesPerPixel = 1;
    static uint32_t load(const uint8_t* pixel) { return *pixel; }
    static void store(uint8_t* pixel, uint32_t colour) { *pixel = uint8_t(colour); }
};

struct WordStore {
    static constexpr int bytesPerPixel = 2;
    static uint32_t load(const uint8_t* pixel)
    {
        uint16_t word;
        std::memcpy(&word, pixel, sizeof word);
        return word;
    }
    static void store(uint8_t* pixel, uint32_t colour)
    {
        const uint16_t word = uint16_t(colour);
        std::memcpy(pixel, &word, sizeof word);
    }

    typedef uint16_t Words __attribute__((vector_size(8)));
    typedef uint16_t WideWords __attribute__((vector_size(16)));
    static PixelLanes load4(const uint8_t* pixels)
    {
        Words words;
        std::memcpy(&words, pixels, sizeof words);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // Each word followed by a zero word is that word as a 32-bit lane;
        // compilers make one interleave of it.
        const WideWords zeroExtended = __builtin_shufflevector(words, Words{}, 0, 4, 1, 5, 2, 6, 3, 7);
        PixelLanes lanes;
        std::memcpy(&lanes, &zeroExtended, sizeof lanes);
        return lanes;
#else
        return __builtin_convertvector(words, PixelLanes);
#endif
    }
    static void store4(uint8_t* pixels, PixelLanes colours)
    {
        const Words words = __builtin_convertvector(colours, Words);
        std::memcpy(pixels, &words, sizeof words);
    }
};

// Bits 16-23 of a colour are the first byte in memory, bits 0-7 the last,
// whatever the machine's byte order.
struct TripleStore {
    static constexpr int bytesPerPixel = 3;
    static uint32_t load(const uint8_t* pixel) { return uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2]; }
    static void store(uint8_t* pixel, uint32_t colour)
    {
        pixel[0] = uint8_t(colour >> 16);
        pixel[1] = uint8_t(colour >> 8);
        pixel[2] = uint8_t(colour);
    }

    static PixelLanes load4(const uint8_t* pixels)
    {
        return PixelLanes{load(pixels), load(pixels + 3), load(pixels + 6), load(pixels + 9)};
    }
    static void store4(uint8_t* pixels, PixelLanes colours)
    {
        for (int i = 0; i < PIXEL_LANES; ++i)
            store(pixels + 3 * i, colours[i]);
    }
};

// One word in the machine's byte order.
struct DwordStore {
    static constexpr int bytesPerPixel = 4;
    static uint32_t load(const uint8_t* pixel)
    {
        uint32_t word;
        std::memcpy(&word, pixel, sizeof word);
        return word;
    }
    static void store(uint8_t* pixel, uint32_t colour) { std::memcpy(pixel, &colour, sizeof colour); }

    static PixelLanes load4(const uint8_t* pixels)
    {
        PixelLanes colours;
        std::memcpy(&colours, pixels, sizeof colours);
        return colours;
    }
    static void store4(uint8_t* pixels, PixelLanes colours) { std::memcpy(pixels, &colours, sizeof colours); }
};

// Blend of two packed pixels with weight 0..254 out of 256 (0 gives the
// destination): the bytes in bits 0-7 and 16-23 share one multiplication,
// bits 8-15 take another and the top byte stays the destination's. Channels
// subtract as one unsigned word, so a channel smaller in the source borrows
// from the one above; that borrow is part of the defined result.
template <class Value>
Value blendByteChannels(Value source, Value destination, Value weight)
{
    static_assert(isPixelValue<Value>, "blend unsigned 32-bit words");
    const Value redBlue = destination & 0x00FF00FFu;
    const Value green = destination & 0x0000FF00u;
    const Value blendedRedBlue = (((((source & 0x00FF00FFu) - redBlue) * weight) >> 8) + redBlue) & 0x00FF00FFu;
    const Value blendedGreen = (((((source & 0x0000FF00u) - green) * weight) >> 8) + green) & 0x0000FF00u;
    return blendedRedBlue | blendedGreen | (destination & 0xFF000000u);
}

// A 16-bit word pixel whose green field moves to the upper half of a 32-bit
// word, so that all three channels blend in one multiplication by a 5-bit
// weight (the wipe weight's top five bits; 0..7 give the destination).
template <uint32_t GreenMask, uint32_t RedBlueMask>
struct SpreadWordBlend {
    static constexpr uint32_t spreadMask = GreenMask << 16 | RedBlueMask;

    template <class Value>
    static Value spread(Value pixel)
    {
        return (pixel & GreenMask) << 16 | (pixel & RedBlueMask);
    }

    template <class Value>
    static Value blend(Value source, Value destination, Value weight)
    {
        static_assert(isPixelValue<Value>, "blend unsigned 32-bit words");
        const Value k = weight >> 3;
        const Value base = spread(destination);
        const Value mixed = ((((spread(source) - base) * k) >> 5) + base) & spreadMask;
        return (mixed >> 16 | mixed) & 0xFFFFu;
    }
};

// Palette indices: no blending; the wipe copies by an ordered 4x4 pattern.
struct Pixel8 {
    using Store = ByteStore;
    static constexpr bool orderedWipe = true;
    static constexpr bool plasmaBlueOnly = true;
    static uint32_t packPlasma(uint32_t, uint32_t, uint32_t blue) { return blue; }
};

// 5-5-5: red in bits 10-14. The plasma draws its blue channel alone.
struct Pixel15 : SpreadWordBlend<0x03E0u, 0x7C1Fu> {
    using Store = WordStore;
    static constexpr bool orderedWipe = false;
    static constexpr bool plasmaBlueOnly = true;
    static uint32_t packPlasma(uint32_t, uint32_t, uint32_t blue) { return blue; }
};

// 5-6-5: red in bits 11-15. Plasma channels at the top of their range reach
// into the next field and combine by OR; red's overflow above bit 15 is lost.
struct Pixel16 : SpreadWordBlend<0x07E0u, 0xF81Fu> {
    using Store = WordStore;
    static constexpr bool orderedWipe = false;
    static constexpr bool plasmaBlueOnly = false;
    static uint32_t packPlasma(uint32_t red, uint32_t green, uint32_t blue)
    {
        return (red << 11 | green << 5 | blue) & 0xFFFFu;
    }
};

// 8-8-8 in bits 0-23 of the colour value; 24- and 32-bit differ only in how
// a pixel is stored.
template <class StoreType>
struct ByteChannelPixel {
    using Store = StoreType;
    static constexpr bool orderedWipe = false;
    static constexpr bool plasmaBlueOnly = false;
    template <class Value>
    static Value blend(Value source, Value destination, Value weight)
    {
        return blendByteChannels(source, destination, weight);
    }
    static uint32_t packPlasma(uint32_t red, uint32_t green, uint32_t blue) { return red << 16 | green << 8 | blue; }
};

using Pixel24 = ByteChannelPixel<TripleStore>;
using Pixel32 = ByteChannelPixel<DwordStore>;
