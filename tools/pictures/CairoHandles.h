#pragma once

#include <cairo.h>

#include <memory>

// Owning handles for the Cairo objects a painter makes for itself: each is
// released when its handle goes out of scope, on every way out of a function.
// A context keeps its own reference to a source pattern, so a handle may end
// while the pattern is still the context's source.

struct PatternRelease {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
struct PathRelease {
    void operator()(cairo_path_t* path) const { cairo_path_destroy(path); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct FontOptionsRelease {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};

using Pattern = std::unique_ptr<cairo_pattern_t, PatternRelease>;
using CopiedPath = std::unique_ptr<cairo_path_t, PathRelease>;
using SurfaceHandle = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using ContextHandle = std::unique_ptr<cairo_t, ContextRelease>;
using FontOptionsHandle = std::unique_ptr<cairo_font_options_t, FontOptionsRelease>;

inline Pattern linearGradient(double x0, double y0, double x1, double y1)
{
    return Pattern(cairo_pattern_create_linear(x0, y0, x1, y1));
}

// Between the circle (x0, y0, r0) and the circle (x1, y1, r1).
inline Pattern radialGradient(double x0, double y0, double r0, double x1, double y1, double r1)
{
    return Pattern(cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1));
}

// The context's current path.
inline CopiedPath copyPath(cairo_t* cr)
{
    return CopiedPath(cairo_copy_path(cr));
}
