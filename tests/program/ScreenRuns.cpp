// Judges a screenshot of the fullscreen show (a binary PPM, as ImageMagick
// writes it) by its runs of identical pixels.
//
//   screen_runs whole FILE SCALE LEFT TOP WIDTH HEIGHT
//     The picture lies in the rectangle and is made of SCALE x SCALE blocks
//     of one colour each, aligned on the rectangle's corner: every run of
//     identical pixels along a row or a column has a length that is a
//     multiple of SCALE and starts on the block grid. Everything outside is
//     black.
//   screen_runs smooth FILE LEFT TOP WIDTH HEIGHT
//     The picture covers the rectangle to its edges, everything outside is
//     black, and it shows no uneven nearest-neighbour stretch: such a stretch
//     by 2.5 draws every source pixel as a run of two or three identical
//     screen pixels with hard steps between, where one smooth step puts a
//     blended pixel (a run of one) at most of them.
//
// Prints what it measured; exits 0 when the screenshot passes, 1 when not,
// 2 on a bad command line or file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    unsigned pixel(int x, int y) const
    {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
    }
};

bool readPpm(const char* path, Image& image)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    int maximum = 0;
    const bool header = std::fscanf(file, "P6 %d %d %d", &image.width, &image.height, &maximum) == 3 &&
                        std::fgetc(file) != EOF && maximum == 255 && image.width > 0 && image.height > 0 &&
                        image.width <= 16384 && image.height <= 16384;
    bool read = false;
    if (header) {
        image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
        read = std::fread(image.rgb.data(), 1, image.rgb.size(), file) == image.rgb.size();
    }
    std::fclose(file);
    return read;
}

struct Rect {
    int left, top, width, height;
    bool contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

// The failures found outside the rectangle (0 or 1): every pixel there is black.
int blackOutside(const Image& image, const Rect& rect)
{
    long lit = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            lit += !rect.contains(x, y) && image.pixel(x, y) != 0 ? 1 : 0;
    if (lit == 0)
        return 0;
    std::printf("FAIL: %ld pixels outside the picture are not black\n", lit);
    return 1;
}

// Lengths of the runs of identical pixels inside the rectangle along every
// row (columns when `alongColumns`), each with where it starts relative to
// the rectangle's edge. The runs cut by the rectangle's ends are left out.
struct Run {
    int start;
    int length;
};

std::vector<Run> runs(const Image& image, const Rect& rect, bool alongColumns)
{
    std::vector<Run> found;
    const int lines = alongColumns ? rect.width : rect.height;
    const int span = alongColumns ? rect.height : rect.width;
    for (int line = 0; line < lines; ++line) {
        const auto at = [&](int i) {
            return alongColumns ? image.pixel(rect.left + line, rect.top + i)
                                : image.pixel(rect.left + i, rect.top + line);
        };
        int start = 0;
        while (start < span) {
            int end = start + 1;
            while (end < span && at(end) == at(start))
                ++end;
            if (start > 0 && end < span)
                found.push_back({start, end - start});
            start = end;
        }
    }
    return found;
}

void printLengths(const char* what, const std::vector<Run>& found)
{
    std::map<int, long> counts;
    for (const Run& run : found)
        ++counts[run.length < 6 ? run.length : 6];
    std::printf("%s: %zu runs;", what, found.size());
    for (const auto& count : counts)
        std::printf(" %s%d: %.1f%%", count.first == 6 ? ">=" : "", count.first,
                    found.empty() ? 0.0 : 100.0 * count.second / found.size());
    std::printf("\n");
}

int judgeWhole(const Image& image, int scale, const Rect& rect)
{
    int failures = blackOutside(image, rect);
    for (const bool columns : {false, true}) {
        const std::vector<Run> found = runs(image, rect, columns);
        printLengths(columns ? "columns" : "rows", found);
        long uneven = 0;
        for (const Run& run : found)
            uneven += run.start % scale != 0 || run.length % scale != 0 ? 1 : 0;
        if (found.size() < 1000) {
            std::printf("FAIL: only %zu runs along the %s: too little of the picture to judge\n", found.size(),
                        columns ? "columns" : "rows");
            ++failures;
        } else if (uneven != 0) {
            std::printf("FAIL: %ld runs along the %s are off the %dx%d grid\n", uneven, columns ? "columns" : "rows",
                        scale, scale);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

// Whether the rectangle's first and last row and column each hold a lit
// pixel: the picture reaches every edge.
bool reachesEveryEdge(const Image& image, const Rect& rect)
{
    const auto litRow = [&](int y) {
        for (int x = rect.left; x < rect.left + rect.width; ++x)
            if (image.pixel(x, y) != 0)
                return true;
        return false;
    };
    const auto litColumn = [&](int x) {
        for (int y = rect.top; y < rect.top + rect.height; ++y)
            if (image.pixel(x, y) != 0)
                return true;
        return false;
    };
    return litRow(rect.top) && litRow(rect.top + rect.height - 1) && litColumn(rect.left) &&
           litColumn(rect.left + rect.width - 1);
}

int judgeSmooth(const Image& image, const Rect& rect)
{
    // A stretch by whole pixels or by 2.5 has no run of one at all; a smooth
    // step blends most of its edges (about 85% of the runs in the show's
    // opening). A quarter is far from both.
    constexpr double leastBlendedShare = 0.25;
    int failures = blackOutside(image, rect);
    if (!reachesEveryEdge(image, rect)) {
        std::printf("FAIL: the picture does not reach every edge of %dx%d+%d+%d\n", rect.width, rect.height, rect.left,
                    rect.top);
        ++failures;
    }
    for (const bool columns : {false, true}) {
        const std::vector<Run> found = runs(image, rect, columns);
        printLengths(columns ? "columns" : "rows", found);
        long ones = 0;
        for (const Run& run : found)
            ones += run.length == 1 ? 1 : 0;
        if (found.size() < 1000 || ones < leastBlendedShare * found.size()) {
            std::printf("FAIL: %ld of %zu runs along the %s are single blended pixels: a nearest-neighbour stretch\n",
                        ones, found.size(), columns ? "columns" : "rows");
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

bool readNumbers(char** text, int count, int* numbers)
{
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        const long value = std::strtol(text[i], &end, 10);
        if (*text[i] == '\0' || *end != '\0' || value < 0 || value > 16384)
            return false;
        numbers[i] = static_cast<int>(value);
    }
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    const bool whole = argc == 8 && std::strcmp(argv[1], "whole") == 0;
    const bool smooth = argc == 7 && std::strcmp(argv[1], "smooth") == 0;
    int numbers[5];
    if (!(whole || smooth) || !readNumbers(argv + 3, argc - 3, numbers)) {
        std::fprintf(stderr, "usage: screen_runs whole FILE SCALE LEFT TOP WIDTH HEIGHT\n"
                             "       screen_runs smooth FILE LEFT TOP WIDTH HEIGHT\n");
        return 2;
    }
    Image image;
    if (!readPpm(argv[2], image)) {
        std::fprintf(stderr, "screen_runs: cannot read %s as a binary PPM\n", argv[2]);
        return 2;
    }
    const int* r = whole ? numbers + 1 : numbers;
    const Rect rect{r[0], r[1], r[2], r[3]};
    if (rect.width < 2 || rect.height < 2 || rect.left + rect.width > image.width ||
        rect.top + rect.height > image.height || (whole && numbers[0] < 1)) {
        std::fprintf(stderr, "screen_runs: the rectangle does not lie in the %dx%d screenshot\n", image.width,
                     image.height);
        return 2;
    }
    return whole ? judgeWhole(image, numbers[0], rect) : judgeSmooth(image, rect);
}
