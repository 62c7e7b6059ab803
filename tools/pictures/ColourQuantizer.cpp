/*
 * Turns a colour-keyed RGBA picture into an indexed image with magenta at entry 0 for every clear
 * pixel and up to `opaqueColours` averaged entries after it for the opaque ones. countColours
 * collapses the opaque pixels to distinct colours with counts, medianCut partitions that list into
 * boxes, and each box's weighted mean becomes one palette entry. Each distinct colour is then
 * matched once to its nearest entry, and every pixel finds its colour by binary search. medianCut
 * reorders the shared colour list in place, so the list must be sorted by value again before that
 * search.
 */
#include "tools/pictures/ColourQuantizer.h"

#include <algorithm>
#include <stdexcept>

#include "tools/pictures/ColourKey.h"

namespace {

struct ColourCount {
    uint32_t rgb;
    uint32_t count;
};

// `which` 0, 1 and 2 select red, green and blue by shifting 16, 8 and 0 bits.
int channel(uint32_t rgb, int which)
{
    return int((rgb >> (16 - 8 * which)) & 0xFF);
}

// Alpha is dropped, so pixels that differ only in opacity count as one colour.
uint32_t pack(const Rgba& p)
{
    return (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
}

// A half-open run [begin, end) of the colour list, with its total pixel count and the channel of
// largest spread.
struct Box {
    size_t begin;
    size_t end;
    uint64_t pixels;
    int widestChannel;
    int range;
};

Box measure(const std::vector<ColourCount>& colours, size_t begin, size_t end)
{
    Box box{begin, end, 0, 0, 0};
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
        box.pixels += colours[i].count;
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], channel(colours[i].rgb, c));
            high[c] = std::max(high[c], channel(colours[i].rgb, c));
        }
    }
    for (int c = 0; c < 3; ++c) {
        // The strict comparison lets the lowest channel win ties, and a single-colour box keeps
        // range 0 and channel 0.
        if (high[c] - low[c] > box.range) {
            box.range = high[c] - low[c];
            box.widestChannel = c;
        }
    }
    return box;
}

// Sorting and then counting runs turns pixels A, B, A into {A, 2}, {B, 1}, ordered by packed
// value.
std::vector<ColourCount> countColours(const RgbaImage& keyed)
{
    std::vector<uint32_t> opaque;
    for (const Rgba& p : keyed.pixels) {
        if (p.a != 0) {
            opaque.push_back(pack(p));
        }
    }
    std::sort(opaque.begin(), opaque.end());
    std::vector<ColourCount> colours;
    for (uint32_t rgb : opaque) {
        if (colours.empty() || colours.back().rgb != rgb) {
            colours.push_back({rgb, 0});
        }
        ++colours.back().count;
    }
    return colours;
}

// Splits the box with the widest spread (weighted by its pixels) at the
// pixel median of its widest channel until there are `wanted` boxes.
std::vector<Box> medianCut(std::vector<ColourCount>& colours, size_t wanted)
{
    std::vector<Box> boxes{measure(colours, 0, colours.size())};
    while (boxes.size() < wanted) {
        // Single-colour boxes score 0 and are never split. Once no box scores above 0, the loop
        // stops with fewer boxes than wanted.
        auto score = [](const Box& b) { return b.end - b.begin < 2 ? 0 : uint64_t(b.range) * b.pixels; };
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [&](const Box& a, const Box& b) { return score(a) < score(b); });
        if (score(*widest) == 0) {
            break;
        }
        Box box = *widest;
        int c = box.widestChannel;
        // Equal channel values fall back to the whole packed value, so the order and the split do
        // not depend on how the sort treats ties.
        std::sort(colours.begin() + long(box.begin), colours.begin() + long(box.end),
                  [c](const ColourCount& a, const ColourCount& b) {
                      int ka = channel(a.rgb, c), kb = channel(b.rgb, c);
                      return ka != kb ? ka < kb : a.rgb < b.rgb;
                  });
        uint64_t half = box.pixels / 2, seen = 0;
        size_t split = box.begin;
        // Colours move to the left half while the running count stays at or below half. Stopping
        // at end - 1 keeps the right half non-empty. Counts 5, 1, 1 give half 3, and the loop
        // stops at once.
        while (split < box.end - 1 && seen + colours[split].count <= half) {
            seen += colours[split++].count;
        }
        // In that case split is raised to begin + 1, so the left half holds {5} and the right half
        // {1, 1}. Neither half is ever empty.
        split = std::max(split, box.begin + 1);
        *widest = measure(colours, box.begin, split);
        boxes.push_back(measure(colours, split, box.end));
    }
    return boxes;
}

Rgba averageColour(const std::vector<ColourCount>& colours, const Box& box)
{
    uint64_t sum[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) {
            sum[c] += uint64_t(channel(colours[i].rgb, c)) * colours[i].count;
        }
    }
    // The mean is rounded to nearest. box.pixels is never zero, because every box holds at least
    // one colour with a count of at least 1.
    auto mean = [&](int c) { return uint8_t((sum[c] + box.pixels / 2) / box.pixels); };
    return Rgba{mean(0), mean(1), mean(2), 255};
}

// Entry 0, the key, is skipped, so an opaque pixel never maps to it. On equal distance the lower
// index wins.
uint8_t nearestEntry(const std::vector<Rgba>& palette, uint32_t rgb)
{
    int best = 1;
    int bestDistance = 1 << 30;
    for (size_t i = 1; i < palette.size(); ++i) {
        int dr = int(palette[i].r) - channel(rgb, 0);
        int dg = int(palette[i].g) - channel(rgb, 1);
        int db = int(palette[i].b) - channel(rgb, 2);
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return uint8_t(best);
}

}   // namespace

IndexedImage quantizeKeyed(const RgbaImage& keyed, int opaqueColours)
{
    // Index 0 is reserved for the key and indices are one byte, which leaves at most 255 opaque
    // entries.
    if (opaqueColours < 1 || opaqueColours > 255) {
        throw std::invalid_argument("a keyed colour map holds 1 to 255 opaque colours");
    }
    std::vector<ColourCount> colours = countColours(keyed);
    IndexedImage indexed;
    indexed.width = keyed.width;
    indexed.height = keyed.height;
    indexed.palette.push_back(Rgba{KEY_MAGENTA.r, KEY_MAGENTA.g, KEY_MAGENTA.b, 255});
    if (!colours.empty()) {
        for (const Box& box : medianCut(colours, size_t(opaqueColours))) {
            indexed.palette.push_back(averageColour(colours, box));
        }
    }
    // medianCut left the list ordered per box. lower_bound below needs it ascending by packed
    // value again.
    std::sort(colours.begin(), colours.end(), [](const ColourCount& a, const ColourCount& b) { return a.rgb < b.rgb; });
    std::vector<uint8_t> entryOf(colours.size());
    // The loop runs only when opaque colours exist, and then the palette holds entries beyond the
    // key.
    for (size_t i = 0; i < colours.size(); ++i) {
        entryOf[i] = nearestEntry(indexed.palette, colours[i].rgb);
    }
    indexed.indices.reserve(keyed.pixels.size());
    for (const Rgba& p : keyed.pixels) {
        if (p.a == 0) {
            indexed.indices.push_back(0);
            continue;
        }
        ColourCount probe{pack(p), 0};
        // Every opaque pixel was counted, so the search always lands on its own colour.
        auto found = std::lower_bound(colours.begin(), colours.end(), probe,
                                      [](const ColourCount& a, const ColourCount& b) { return a.rgb < b.rgb; });
        indexed.indices.push_back(entryOf[size_t(found - colours.begin())]);
    }
    return indexed;
}
