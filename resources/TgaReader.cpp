#include "resources/TgaReader.h"

#include <SDL.h>

#include <cstring>

#include "resources/PictureBudget.h"
#include "sdl/SdlAdapter.h"

namespace {

// Largest picture edge accepted. The demo's pictures are at most a few
// hundred pixels wide; 8192 keeps the largest surface (32-bit) at 256 MiB so a
// forged header cannot ask for gigabytes.
constexpr unsigned MAX_EDGE = 8192;

constexpr int HEADER_SIZE = 18;
constexpr int MAX_PALETTE_ENTRIES = 256;
constexpr int MAX_BYTES_PER_PIXEL = 4;

// Descriptor bits: rows stored top row first; right-to-left order and the two
// interleaving bits, which are not supported.
constexpr Uint8 TOP_ROW_FIRST = 0x20;
constexpr Uint8 UNSUPPORTED_ORDER = 0xD0;

// A 32-bit colour map entry with alpha below this value is transparent.
constexpr Uint8 OPAQUE_ALPHA = 128;

struct TgaHeader {
    Uint8 idLength;
    Uint8 colourMapType;
    Uint8 imageType;
    Uint16 colourMapLength;
    Uint8 colourMapEntryBits;
    Uint16 width;
    Uint16 height;
    Uint8 pixelDepth;
    Uint8 descriptor;
};

enum class Kind { ColourMapped, TrueColour, Greyscale };

struct ImageType {
    Uint8 code;
    Kind kind;
    bool runLength;
};

const ImageType IMAGE_TYPES[] = {
    {1, Kind::ColourMapped, false}, {2, Kind::TrueColour, false}, {3, Kind::Greyscale, false},
    {9, Kind::ColourMapped, true},  {10, Kind::TrueColour, true}, {11, Kind::Greyscale, true},
};

struct PixelLayout {
    Uint8 pixelDepth;
    int bytesPerPixel;
    Uint32 red, green, blue, alpha;
};

// Stored bytes are copied unchanged; on a little-endian host these masks
// describe the file's blue, green, red, alpha byte order.
const PixelLayout PIXEL_LAYOUTS[] = {
    {8, 1, 0, 0, 0, 0},
    {15, 2, 0x7C00, 0x03E0, 0x001F, 0},
    {16, 2, 0x7C00, 0x03E0, 0x001F, 0},
    {24, 3, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    {32, 4, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
};

struct Format {
    ImageType type;
    PixelLayout layout;
};

Uint16 littleEndian16(const Uint8* bytes)
{
    return Uint16(bytes[0] | (bytes[1] << 8));
}

bool readExactly(SDL_RWops* stream, void* destination, size_t bytes)
{
    return bytes == 0 || SDL_RWread(stream, destination, int(bytes), 1) == 1;
}

bool skipForward(SDL_RWops* stream, size_t bytes)
{
    return bytes == 0 || SDL_RWseek(stream, int(bytes), RW_SEEK_CUR) >= 0;
}

bool readHeader(SDL_RWops* stream, TgaHeader& header)
{
    Uint8 raw[HEADER_SIZE];
    if (!readExactly(stream, raw, sizeof raw))
        return false;
    header.idLength = raw[0];
    header.colourMapType = raw[1];
    header.imageType = raw[2];
    header.colourMapLength = littleEndian16(raw + 5);
    header.colourMapEntryBits = raw[7];
    header.width = littleEndian16(raw + 12);
    header.height = littleEndian16(raw + 14);
    header.pixelDepth = raw[16];
    header.descriptor = raw[17];
    return true;
}

const ImageType* findImageType(Uint8 code)
{
    for (const ImageType& type : IMAGE_TYPES)
        if (type.code == code)
            return &type;
    return nullptr;
}

const PixelLayout* findPixelLayout(Uint8 depth)
{
    for (const PixelLayout& layout : PIXEL_LAYOUTS)
        if (layout.pixelDepth == depth)
            return &layout;
    return nullptr;
}

bool depthSuitsKind(Uint8 depth, Kind kind)
{
    return (depth == 8) == (kind != Kind::TrueColour);
}

// Decides from the header alone whether the picture is accepted, before
// anything is allocated.
bool validateHeader(const TgaHeader& header, Format& format)
{
    const ImageType* type = findImageType(header.imageType);
    const PixelLayout* layout = findPixelLayout(header.pixelDepth);
    if (type == nullptr || layout == nullptr)
        return false;
    if (!depthSuitsKind(header.pixelDepth, type->kind))
        return false;
    if (type->kind == Kind::ColourMapped && (header.colourMapType == 0 || header.colourMapLength > MAX_PALETTE_ENTRIES))
        return false;
    if (header.descriptor & UNSUPPORTED_ORDER)
        return false;
    if (header.width > MAX_EDGE || header.height > MAX_EDGE)
        return false;
    format = {*type, *layout};
    return true;
}

// The picture must also fit what all pictures together may hold.
SDL_Surface* createSurface(const TgaHeader& header, const PixelLayout& layout)
{
    if (!pictureBudget().admits(pictureBytes(header.width, header.height, layout.bytesPerPixel)))
        return nullptr;
    return SDL_CreateRGBSurface(0, header.width, header.height, layout.bytesPerPixel * 8, layout.red, layout.green,
                                layout.blue, layout.alpha);
}

size_t colourMapBytes(const TgaHeader& header)
{
    return size_t((header.colourMapEntryBits + 7) / 8) * header.colourMapLength;
}

// Decodes one colour map entry; returns false for entry sizes that are not
// decoded, which leave the palette colour as it is.
bool decodeMapEntry(const Uint8* entry, int bits, SDL_Color& colour, bool& transparent)
{
    transparent = false;
    switch (bits) {
    case 15:
    case 16: {
        const Uint16 v = littleEndian16(entry);
        colour.r = Uint8(((v >> 10) & 0x1F) << 3);
        colour.g = Uint8(((v >> 5) & 0x1F) << 3);
        colour.b = Uint8((v & 0x1F) << 3);
        return true;
    }
    case 24:
    case 32:
        colour.b = entry[0];
        colour.g = entry[1];
        colour.r = entry[2];
        transparent = bits == 32 && entry[3] < OPAQUE_ALPHA;
        return true;
    default: return false;
    }
}

// Reads the colour map into the palette and sets the colour key from the last
// transparent entry.
bool readPalette(SDL_RWops* stream, const TgaHeader& header, SDL_Surface* surface)
{
    // Entries are at most 32 bytes (a 255-bit entry) and at most 256 of them.
    Uint8 map[MAX_PALETTE_ENTRIES * 32];
    const size_t mapBytes = colourMapBytes(header);
    if (!readExactly(stream, map, mapBytes))
        return false;

    SDL_Palette* palette = surface->format->palette;
    if (palette == nullptr)
        return false;
    SDL_Color colours[MAX_PALETTE_ENTRIES] = {};
    memcpy(colours, palette->colors, sizeof(SDL_Color) * size_t(SDL_min(palette->ncolors, MAX_PALETTE_ENTRIES)));
    const int entryBytes = (header.colourMapEntryBits + 7) / 8;
    int colourKey = -1;
    for (int i = 0; i < header.colourMapLength; ++i) {
        bool transparent = false;
        if (!decodeMapEntry(map + i * entryBytes, header.colourMapEntryBits, colours[i], transparent))
            break;
        if (transparent)
            colourKey = i;
    }
    setPaletteColours(surface, colours, 0, header.colourMapLength);
    palette->ncolors = header.colourMapLength;
    if (colourKey >= 0)
        setSurfaceColorKey(surface, Uint32(colourKey), false);
    return true;
}

bool setGreyPalette(SDL_Surface* surface)
{
    if (surface->format->palette == nullptr)
        return false;
    SDL_Color greys[MAX_PALETTE_ENTRIES];
    for (int i = 0; i < MAX_PALETTE_ENTRIES; ++i)
        greys[i] = {Uint8(i), Uint8(i), Uint8(i), 0};
    setPaletteColours(surface, greys, 0, MAX_PALETTE_ENTRIES);
    surface->format->palette->ncolors = MAX_PALETTE_ENTRIES;
    return true;
}

bool readColourMap(SDL_RWops* stream, const TgaHeader& header, const Format& format, SDL_Surface* surface)
{
    if (header.colourMapType != 0) {
        if (format.type.kind == Kind::ColourMapped) {
            if (!readPalette(stream, header, surface))
                return false;
        } else if (!skipForward(stream, colourMapBytes(header))) {
            return false;
        }
    }
    return format.type.kind != Kind::Greyscale || setGreyPalette(surface);
}

// Run-length packets: the debt of the current packet carries from one row to
// the next, so a packet may span rows; a debt left after the last row is
// dropped with nothing written past the picture.
class RunLengthDecoder {
public:
    explicit RunLengthDecoder(int bytesPerPixel) : bytesPerPixel_(bytesPerPixel) {}

    bool decodeRow(SDL_RWops* stream, Uint8* row, int width)
    {
        int x = 0;
        while (true) {
            const int n = payOwedPixels(stream, row + x * bytesPerPixel_, width - x);
            if (n < 0)
                return false;
            x += n;
            if (x == width)
                return true;
            if (!readPacketHeader(stream))
                return false;
        }
    }

private:
    // Returns the number of pixels written (at most room), or -1 when the
    // stream runs out.
    int payOwedPixels(SDL_RWops* stream, Uint8* out, int room)
    {
        if (literalsOwed_ > 0) {
            const int n = SDL_min(literalsOwed_, room);
            if (!readExactly(stream, out, size_t(n) * bytesPerPixel_))
                return -1;
            literalsOwed_ -= n;
            return n;
        }
        if (copiesOwed_ > 0) {
            const int n = SDL_min(copiesOwed_, room);
            for (int i = 0; i < n; ++i)
                memcpy(out + i * bytesPerPixel_, repeated_, size_t(bytesPerPixel_));
            copiesOwed_ -= n;
            return n;
        }
        return 0;
    }

    bool readPacketHeader(SDL_RWops* stream)
    {
        Uint8 packet;
        if (!readExactly(stream, &packet, 1))
            return false;
        if (packet & 0x80) {
            copiesOwed_ = (packet & 0x7F) + 1;
            return readExactly(stream, repeated_, size_t(bytesPerPixel_));
        }
        literalsOwed_ = packet + 1;
        return true;
    }

    int bytesPerPixel_;
    int literalsOwed_ = 0;
    int copiesOwed_ = 0;
    Uint8 repeated_[MAX_BYTES_PER_PIXEL] = {};
};

// Stored row y (in file order) lands on the surface row the descriptor asks
// for: top row first when bit 5 is set, else bottom row first.
Uint8* surfaceRow(SDL_Surface* surface, int storedRow, bool topFirst)
{
    const int line = topFirst ? storedRow : surface->h - 1 - storedRow;
    return static_cast<Uint8*>(surface->pixels) + line * surface->pitch;
}

bool readPixels(SDL_RWops* stream, const TgaHeader& header, const Format& format, SDL_Surface* surface)
{
    if (header.width == 0 || header.height == 0)
        return true;
    const bool topFirst = (header.descriptor & TOP_ROW_FIRST) != 0;
    const size_t rowBytes = size_t(header.width) * format.layout.bytesPerPixel;
    RunLengthDecoder decoder(format.layout.bytesPerPixel);
    for (int y = 0; y < header.height; ++y) {
        Uint8* row = surfaceRow(surface, y, topFirst);
        const bool ok =
            format.type.runLength ? decoder.decodeRow(stream, row, header.width) : readExactly(stream, row, rowBytes);
        if (!ok)
            return false;
    }
    return true;
}

// An index beyond the colour map would make later conversions look past the
// palette's colours.
bool indicesWithinPalette(const SDL_Surface* surface)
{
    const int colours = surface->format->palette->ncolors;
    if (colours >= MAX_PALETTE_ENTRIES)
        return true;
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        const Uint8* row = pixels + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
            if (row[x] >= colours)
                return false;
    }
    return true;
}

SDL_Surface* decode(SDL_RWops* stream, const TgaHeader& header, const Format& format)
{
    if (!skipForward(stream, header.idLength))
        return nullptr;
    SDL_Surface* surface = createSurface(header, format.layout);
    if (surface == nullptr)
        return nullptr;
    const bool ok = readColourMap(stream, header, format, surface) && readPixels(stream, header, format, surface) &&
                    (format.type.kind != Kind::ColourMapped || indicesWithinPalette(surface));
    if (ok)
        return surface;
    SDL_FreeSurface(surface);
    return nullptr;
}

}   // namespace

SDL_Surface* loadTGA(SDL_RWops* stream)
{
    if (stream == nullptr)
        return nullptr;
    TgaHeader header;
    Format format;
    if (!readHeader(stream, header) || !validateHeader(header, format))
        return nullptr;
    return decode(stream, header, format);
}
