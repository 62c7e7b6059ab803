/*
 * Draws a fir as stacked drooping tiers over a short trunk. tiersOf derives the tiers' rows and
 * widths from the height. Tiers are filled from the bottom up, so each upper tier covers the top
 * of the one below, and all share one horizontal shade-to-lit gradient. Snow is added to every
 * tier afterwards. Random numbers are drawn only for snow, so a style with snowDepth 0 leaves the
 * caller's generator untouched.
 */
#include "tools/pictures/FirTree.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Tier {
    double top, bottom, halfWidth;
};

std::vector<Tier> tiersOf(double baseY, double height, double widthRatio, double trunkHeight)
{
    // Height 310 gives 11 + 2 = 13 tiers, clamped to 8, and height 50 gives 3.
    int count = std::clamp(int(height / 28) + 2, 3, 8);
    double crown = baseY - height;
    double foliage = height - trunkHeight;
    std::vector<Tier> tiers;
    for (int i = 0; i < count; ++i) {
        // The last tier's bottom is crown + foliage, which is the top of the trunk.
        double bottom = crown + foliage * std::pow((i + 1.0) / count, 0.9);
        // A tier starts at 72% of the previous tier's bottom offset, so consecutive tiers overlap.
        double top = i == 0 ? crown : crown + foliage * std::pow(double(i) / count, 0.9) * 0.72;
        // The lowest tier reaches height × widthRatio / 2 on each side.
        double halfWidth = height * widthRatio * 0.5 * std::pow((i + 1.0) / count, 0.85);
        tiers.push_back({top, bottom, halfWidth});
    }
    return tiers;
}

// Drooping lower edge of a tier: small scallops from left to right.
std::vector<double> scallopXs(double x, double halfWidth)
{
    // About one scallop per 4.5 pixels of width, never fewer than two. xs holds one more point
    // than scallops, running evenly from the left edge to the right.
    int scallops = std::max(2, int(halfWidth * 2 / 9));
    std::vector<double> xs;
    for (int i = 0; i <= scallops; ++i) {
        xs.push_back(x - halfWidth + 2 * halfWidth * i / scallops);
    }
    return xs;
}

void tierPath(cairo_t* cr, double x, const Tier& tier)
{
    double hw = tier.halfWidth;
    double h = tier.bottom - tier.top;
    cairo_move_to(cr, x, tier.top);
    cairo_curve_to(cr, x - hw * 0.25, tier.top + h * 0.45, x - hw * 0.7, tier.bottom - h * 0.2, x - hw, tier.bottom);
    std::vector<double> xs = scallopXs(x, hw);
    // Each scallop dips below the bottom by at most 4 pixels, or 12% of the tier height.
    double dip = std::min(4.0, h * 0.12);
    for (size_t i = 1; i < xs.size(); ++i) {
        double mid = (xs[i - 1] + xs[i]) / 2;
        cairo_curve_to(cr, mid - (xs[i] - xs[i - 1]) * 0.2, tier.bottom + dip, mid + (xs[i] - xs[i - 1]) * 0.2,
                       tier.bottom + dip, xs[i], tier.bottom);
    }
    cairo_curve_to(cr, x + hw * 0.7, tier.bottom - h * 0.2, x + hw * 0.25, tier.top + h * 0.45, x, tier.top);
    cairo_close_path(cr);
}

void tierSnow(cairo_t* cr, double x, const Tier& tier, const FirStyle& style, DeterministicRandom& rng)
{
    // The snow is narrowed to 96% so it stays inside the tier's outline.
    double hw = tier.halfWidth * 0.96;
    double h = tier.bottom - tier.top;
    std::vector<double> xs = scallopXs(x, hw);
    // Lower rim: snow resting on the branch tips, thicker toward the lit side.
    cairo_move_to(cr, xs.front(), tier.bottom - 1);
    for (size_t i = 1; i < xs.size(); ++i) {
        double t = double(i) / double(xs.size() - 1);
        // Depth grows from 0.6 to 1.2 times snowDepth from left to right, with ±30% jitter. Each
        // scallop takes one random draw.
        double depth = style.snowDepth * (0.6 + 0.6 * t) * rng.range(0.7, 1.3);
        cairo_curve_to(cr, xs[i - 1], tier.bottom - depth, xs[i], tier.bottom - depth, xs[i], tier.bottom - 1);
    }
    // The path returns along the bottom, half a pixel low, to close the rim.
    for (size_t i = xs.size() - 1; i > 0; --i) {
        cairo_line_to(cr, xs[i - 1], tier.bottom + 0.5);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    // A thin line of snow along the moonlit slope.
    cairo_set_line_width(cr, std::max(1.0, style.snowDepth * 0.45));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x + 0.5, tier.top + 1);
    cairo_curve_to(cr, x + hw * 0.25, tier.top + h * 0.45, x + hw * 0.65, tier.bottom - h * 0.25, x + hw * 0.92,
                   tier.bottom - 2);
    cairo_stroke(cr);
}

}   // namespace

void drawFirTree(cairo_t* cr, double x, double baseY, double height, const FirStyle& style, DeterministicRandom& rng)
{
    double trunkHeight = height * 0.08;
    // A trunk at least 1.5 pixels wide, extended 2 pixels upward so no gap shows under the lowest
    // tier.
    double trunkWidth = std::max(1.5, height * 0.05);
    setColour(cr, style.trunk);
    cairo_rectangle(cr, x - trunkWidth / 2, baseY - trunkHeight - 2, trunkWidth, trunkHeight + 2);
    cairo_fill(cr);

    std::vector<Tier> tiers = tiersOf(baseY, height, style.widthRatio, trunkHeight);
    // Every tier's gradient spans the lowest tier's width, so a given column gets the same shade
    // on every tier.
    double halfBase = tiers.back().halfWidth;
    for (auto tier = tiers.rbegin(); tier != tiers.rend(); ++tier) {
        tierPath(cr, x, *tier);
        Pattern body = linearGradient(x - halfBase, 0, x + halfBase, 0);
        addStop(body, 0.0, style.shade);
        addStop(body, 0.55, mix(style.shade, style.lit, 0.6));
        addStop(body, 1.0, style.lit);
        cairo_set_source(cr, body.get());
        cairo_fill(cr);
    }
    if (style.snowDepth <= 0) {
        return;
    }
    // The snow colour is set once here, and both the rim fill and the slope stroke of every tier
    // use it.
    setColour(cr, style.snow);
    for (const Tier& tier : tiers) {
        tierSnow(cr, x, tier, style, rng);
    }
}
