/*
 * Creates an ARGB32 image surface with a context on it, set for unhinted greyscale text, and
 * copies its pixels out as straight-alpha RGBA.
 */
#include "tools/pictures/Canvas.h"

#include <cstring>

Canvas::Canvas(int width, int height)
    : w(width), h(height), surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr(cairo_create(surface.get()))
{
    FontOptionsHandle options(cairo_font_options_create());
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr.get(), options.get());
}

namespace {

uint8_t unpremultiply(uint32_t channel, uint32_t alpha)
{
    // Undoes premultiplication, rounding to nearest: channel 64 at alpha 128 gives 128; values
    // above alpha clamp to 255. Alpha must be nonzero.
    uint32_t value = (channel * 255 + alpha / 2) / alpha;
    return uint8_t(value > 255 ? 255 : value);
}

}   // namespace

RgbaImage Canvas::image() const
{
    // Flushes so pending drawing reaches the pixel data before it is read.
    cairo_surface_flush(surface.get());
    RgbaImage result(w, h);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t word;
            // Each ARGB32 pixel is one native-endian word with alpha in the top byte; rows lie
            // stride bytes apart, which may exceed width × 4.
            std::memcpy(&word, data + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
            uint32_t a = word >> 24;
            Rgba& out = result.at(x, y);
            // Fully transparent pixels become Rgba{}, which also avoids dividing by zero alpha.
            if (a == 0) {
                out = Rgba{};
                continue;
            }
            out.r = unpremultiply((word >> 16) & 0xFF, a);
            out.g = unpremultiply((word >> 8) & 0xFF, a);
            out.b = unpremultiply(word & 0xFF, a);
            out.a = uint8_t(a);
        }
    }
    return result;
}
