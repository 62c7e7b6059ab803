#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "tests/tools/PictureMeasures.h"
#include "tests/tools/TgaTestDecoder.h"
#include "tools/pictures/PicturePainter.h"
#include "tools/pictures/SnowBank.h"

namespace {

constexpr int CELL = 32;
constexpr int KEPT_ROWS = 34;

// The pixel value 255, 0, 255 takes in a 5-6-5 display: any colour that maps
// there turns transparent under the colour key.
bool onKeyIn16Bits(const Rgba& p)
{
    return (p.r >> 3) == 31 && (p.g >> 2) == 0 && (p.b >> 3) == 31;
}
bool isMagenta(const Rgba& p)
{
    return p.r == 255 && p.g == 0 && p.b == 255;
}
bool isDark(const Rgba& p)
{
    return std::max({p.r, p.g, p.b}) <= 48;
}

// A visible pixel beside the key must be the dark outline: soft edges were
// blended into the outline colour, and no fill runs into the key or a cut.
bool bordersKeyInBrightColour(const RgbaImage& image, int x, int y, int left, int right, int bottom)
{
    const int dx[] = {1, -1, 0, 0};
    const int dy[] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i) {
        int nx = x + dx[i], ny = y + dy[i];
        bool outside = nx < left || nx >= right || ny < 0 || ny >= bottom;
        if ((outside || isMagenta(image.at(nx, ny))) && !isDark(image.at(x, y))) {
            return true;
        }
    }
    return false;
}

class PicturePainterTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        files = new std::vector<PakFile>(paintPictures());
        decoded = new std::map<std::string, DecodedTga>();
        for (const PakFile& file : *files) {
            (*decoded)[file.name] = decodeTga(file.bytes);
        }
    }
    static void TearDownTestSuite()
    {
        delete files;
        delete decoded;
    }
    static const DecodedTga& picture(const std::string& name)
    {
        auto found = decoded->find(name);
        if (found == decoded->end()) {
            static DecodedTga missing;
            missing.error = "missing " + name;
            return missing;
        }
        return found->second;
    }

    static std::vector<PakFile>* files;
    static std::map<std::string, DecodedTga>* decoded;
};

std::vector<PakFile>* PicturePainterTest::files = nullptr;
std::map<std::string, DecodedTga>* PicturePainterTest::decoded = nullptr;

TEST_F(PicturePainterTest, SameSourcesPaintTheSameBytes)
{
    std::vector<PakFile> again = paintPictures();
    ASSERT_EQ(again.size(), files->size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].name, (*files)[i].name);
        EXPECT_TRUE(again[i].bytes == (*files)[i].bytes) << again[i].name << " differs between two paintings";
    }
}

struct Requirement {
    const char* name;
    int minWidth, maxWidth, minHeight, maxHeight;
    const char* kind;   // "alpha": 32-bit true colour; "colour": any colour type; "grey": 8-bit greyscale
};

// What the demo's preparation of each picture needs from its file.
const Requirement REQUIREMENTS[] = {
    {"fond01.tga", 640, 640, 480, 480, "colour"},
    {"fond02.tga", 640, 640, 480, 480, "alpha"},
    {"fond03.tga", 640, 640, 480, 480, "alpha"},
    {"fond04.tga", 640, 640, 480, 480, "alpha"},
    {"ostrel.tga", 640, 640, 480, 480, "alpha"},
    {"yulemark.tga", 640, 640, 480, 480, "alpha"},
    {"littleyulemark.tga", 1, 640, 1, 480, "alpha"},
    {"color.tga", 512, 65535, 1, 65535, "colour"},
    {"logo.tga", 128, 128, 480, 480, "colour"},
    {"back.tga", 640, 640, 480, 480, "colour"},
    {"back2.tga", 640, 640, 480, 480, "alpha"},
    {"xmas2.tga", 280, 280, 400, 65535, "colour"},
    {"font.tga", 96 * CELL, 96 * CELL, 38, 65535, "colour"},
    {"wipe1.tga", 640, 640, 480, 480, "grey"},
    {"xmasmum.tga", 640, 640, 480, 480, "alpha"},
};

TEST_F(PicturePainterTest, EveryPictureHasTheSizeAndTypeItsUseNeeds)
{
    ASSERT_EQ(files->size(), std::size(REQUIREMENTS));
    for (const Requirement& r : REQUIREMENTS) {
        SCOPED_TRACE(r.name);
        const DecodedTga& tga = picture(r.name);
        ASSERT_TRUE(tga.ok) << tga.error;
        EXPECT_GE(tga.width, r.minWidth);
        EXPECT_LE(tga.width, r.maxWidth);
        EXPECT_GE(tga.height, r.minHeight);
        EXPECT_LE(tga.height, r.maxHeight);
        EXPECT_FALSE(tga.packetCrossedRow);
        std::string kind = r.kind;
        if (kind == "alpha") {
            EXPECT_TRUE(tga.imageType == 2 || tga.imageType == 10);
            EXPECT_EQ(tga.depth, 32);
        } else if (kind == "grey") {
            EXPECT_TRUE(tga.imageType == 3 || tga.imageType == 11);
            EXPECT_EQ(tga.depth, 8);
        } else {
            EXPECT_NE(tga.imageType, 3);
            EXPECT_NE(tga.imageType, 11);
        }
    }
}

TEST_F(PicturePainterTest, SetExercisesEveryKindTheReaderAccepts)
{
    std::set<std::string> kinds;
    for (const auto& entry : *decoded) {
        const DecodedTga& tga = entry.second;
        kinds.insert(std::to_string(tga.imageType) + "/" + std::to_string(tga.depth));
    }
    for (const char* kind : {"2/24", "2/32", "10/24", "10/32"}) {
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    }
    EXPECT_TRUE(kinds.count("1/8") || kinds.count("9/8")) << "no colour-mapped picture";
    EXPECT_TRUE(kinds.count("3/8") || kinds.count("11/8")) << "no greyscale picture";
}

TEST_F(PicturePainterTest, OpaquePicturesAreOpaqueAndLayersHaveRealAlpha)
{
    for (const char* name : {"fond01.tga", "logo.tga", "back.tga", "color.tga"}) {
        const RgbaImage& image = picture(name).image;
        for (const Rgba& p : image.pixels) {
            ASSERT_EQ(p.a, 255) << name;
        }
    }
    for (const char* name : {"fond02.tga", "fond03.tga", "fond04.tga", "back2.tga"}) {
        const RgbaImage& image = picture(name).image;
        size_t clear = 0, partial = 0, solid = 0;
        for (const Rgba& p : image.pixels) {
            (p.a == 0 ? clear : p.a == 255 ? solid : partial) += 1;
        }
        EXPECT_GT(clear, 0u) << name;
        EXPECT_GT(partial, 1000u) << name << " has no soft alpha";
        EXPECT_GT(solid, 0u) << name;
    }
}

// The members' names are drawn centred at rows 230 to 264 over the sliding
// foreground: it may not cover that band.
TEST_F(PicturePainterTest, NamesBandStaysOpen)
{
    const RgbaImage& foreground = picture("fond04.tga").image;
    for (int y = 200; y <= 280; ++y) {
        for (int x = 160; x < 480; ++x) {
            ASSERT_LT(foreground.at(x, y).a, 64) << "fond04 at " << x << "," << y;
        }
    }
}

// The blur writes only the picture's own rows into its 640x480 frames; rows
// it does not cover stay opaque black. Caught: a 640x200 title blacked out
// the lower part of the screen while it flew in.
TEST_F(PicturePainterTest, BlurredPicturesCoverWholeFrames)
{
    for (const char* name : {"yulemark.tga", "ostrel.tga", "xmasmum.tga"}) {
        SCOPED_TRACE(name);
        const DecodedTga& tga = picture(name);
        ASSERT_TRUE(tga.ok) << tga.error;
        EXPECT_EQ(tga.width, 640);
        EXPECT_EQ(tga.height, 480);
        EXPECT_EQ(tga.depth, 32);
        EXPECT_EQ(tga.descriptor & 0x0F, 8) << "no alpha bits declared";
    }
}

// The blur averages colour and alpha separately, so clear pixels lend their
// colour to the blurred edges. Caught: black clear pixels turned the blurred
// logos into a dark grey smear.
TEST_F(PicturePainterTest, ClearPixelsOfBlurredPicturesCarryALightColour)
{
    for (const char* name : {"yulemark.tga", "ostrel.tga", "xmasmum.tga"}) {
        SCOPED_TRACE(name);
        size_t clear = 0;
        for (const Rgba& p : picture(name).image.pixels) {
            if (p.a == 0) {
                ASSERT_GE(std::max({p.r, p.g, p.b}), 192);
                ++clear;
            }
        }
        EXPECT_GT(clear, 0u);
    }
}

// The title sits in the top part of the screen and leaves the names' band
// (rows 230 to 264) and everything below it see-through.
TEST_F(PicturePainterTest, TitleIsTransparentFromRowTwoHundredDown)
{
    const RgbaImage& title = picture("yulemark.tga").image;
    ASSERT_EQ(title.height, 480);
    size_t opaqueAbove = 0;
    for (int y = 0; y < title.height; ++y) {
        for (int x = 0; x < title.width; ++x) {
            uint8_t a = title.at(x, y).a;
            if (y >= 200) {
                ASSERT_EQ(a, 0) << "yulemark at " << x << "," << y;
            } else if (a == 255) {
                ++opaqueAbove;
            }
        }
    }
    EXPECT_GT(opaqueAbove, 20000u) << "no title above row 200";
}

TEST_F(PicturePainterTest, FontCellsAreKeyedExactlyAndInkStaysInTheDrawnPart)
{
    const RgbaImage& font = picture("font.tga").image;
    ASSERT_EQ(font.width, 96 * CELL);
    for (int code = 32; code < 128; ++code) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        int inkPixels = 0;
        for (int y = 0; y < font.height; ++y) {
            for (int column = 0; column < CELL; ++column) {
                const Rgba& p = font.at((code - 32) * CELL + column, y);
                if (isMagenta(p)) {
                    continue;
                }
                ASSERT_FALSE(onKeyIn16Bits(p)) << "blended toward magenta at " << column << "," << y;
                ASSERT_GE(column, 3) << "ink left of the middle 26 columns";
                ASSERT_LT(column, 29) << "ink right of the middle 26 columns";
                ASSERT_LT(y, KEPT_ROWS) << "ink below the rows the cut keeps";
                int cellLeft = (code - 32) * CELL;
                ASSERT_FALSE(bordersKeyInBrightColour(font, cellLeft + column, y, cellLeft, cellLeft + CELL, KEPT_ROWS))
                    << "fill without outline at " << column << "," << y;
                ++inkPixels;
            }
        }
        if (code == ' ') {
            EXPECT_EQ(inkPixels, 0);
        } else {
            EXPECT_GT(inkPixels, 10);
        }
    }
}

// Ink extent of one font cell within the rows the cut keeps.
struct CellInk {
    int left = CELL, right = -1, top = KEPT_ROWS, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

CellInk inkOf(const RgbaImage& font, char c)
{
    CellInk ink;
    int cellLeft = (c - 32) * CELL;
    for (int y = 0; y < KEPT_ROWS; ++y) {
        for (int column = 0; column < CELL; ++column) {
            if (!isMagenta(font.at(cellLeft + column, y))) {
                ink.left = std::min(ink.left, column);
                ink.right = std::max(ink.right, column);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

// Longest run of bright fill (neither key nor outline) along one row of a cell.
int widestFillRun(const RgbaImage& font, char c, int y)
{
    int best = 0, run = 0;
    for (int column = 0; column < CELL; ++column) {
        const Rgba& p = font.at((c - 32) * CELL + column, y);
        run = isMagenta(p) || isDark(p) ? 0 : run + 1;
        best = std::max(best, run);
    }
    return best;
}

// Glyphs are drawn 26 pixels apart and half transparent in the scroller.
// Caught: letters 18 to 20 pixels wide that left wide gaps between them.
TEST_F(PicturePainterTest, LettersAreWideTallAndHeavy)
{
    const RgbaImage& font = picture("font.tga").image;
    ASSERT_EQ(font.width, 96 * CELL);
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (c == 'I' || c == 'J') {
            continue;   // a single stem has no width to fill
        }
        CellInk ink = inkOf(font, c);
        EXPECT_GE(ink.width(), 22) << c;
        EXPECT_GE(ink.height(), 24) << c;
        EXPECT_LE(ink.height(), 30) << c;
    }
    for (char c : std::string("acemnosuvwxz")) {
        EXPECT_GE(inkOf(font, c).width(), 22) << c;
    }
    for (char c : std::string("Il")) {
        CellInk ink = inkOf(font, c);
        EXPECT_GE(widestFillRun(font, c, (ink.top + ink.bottom) / 2), 5) << c << ": stem too thin";
    }
}

// The tree waves over green plasma: a light rim rings its dark outline, and
// both are hard-edged so the key stays exact. Caught: a dark-only outline
// that vanished into the plasma's greens.
TEST_F(PicturePainterTest, CurtainIsKeyedOnExactMagentaAndRimmedInLight)
{
    const RgbaImage& curtain = picture("xmas2.tga").image;
    size_t key = 0;
    for (int y = 0; y < curtain.height; ++y) {
        for (int x = 0; x < curtain.width; ++x) {
            const Rgba& p = curtain.at(x, y);
            if (isMagenta(p)) {
                ++key;
                continue;
            }
            ASSERT_FALSE(onKeyIn16Bits(p)) << "a visible colour would vanish under the key";
            bool besideKey = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int nx = x + dx, ny = y + dy;
                bool outside = nx < 0 || ny < 0 || nx >= curtain.width || ny >= curtain.height;
                besideKey = besideKey || outside || isMagenta(curtain.at(nx, ny));
            }
            if (besideKey) {
                ASSERT_GE(std::min({p.r, p.g, p.b}), 200) << "no light rim at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(key, curtain.pixels.size() / 10);
    EXPECT_LT(key, curtain.pixels.size() * 9 / 10);
}

// The figure stands beside the scroller's text: about 100 columns wide, so
// that at either end of the swing she keeps clear of the text column.
// Caught: a 131-column figure that hid the start of most text rows.
TEST_F(PicturePainterTest, MotherChristmasStaysInHerColumns)
{
    const RgbaImage& figure = picture("xmasmum.tga").image;
    ColumnSpan span = coveredColumns(figure, 1);
    EXPECT_GE(span.first, 320);
    EXPECT_LE(span.last, 425);
    size_t opaque = 0;
    for (const Rgba& p : figure.pixels) {
        opaque += p.a == 255;
    }
    EXPECT_GT(opaque, 20000u);
}

// The foreground slides in from the right with its left column leading
// across the hills: the snow bank fades in over its first columns. Caught: a
// straight cut through the hills and a cottage as the beat started.
TEST_F(PicturePainterTest, SnowBankFadesInAtTheForegroundsLeftEdge)
{
    const RgbaImage& foreground = picture("fond04.tga").image;
    for (int y = 400; y < 480; ++y) {
        EXPECT_LE(foreground.at(0, y).a, 16) << "row " << y;
        EXPECT_EQ(foreground.at(40, y).a, 255) << "row " << y;
    }
}

// The foreground slides in with its column 0 leading: whatever stands in
// the first columns above the bank is cut straight there as it travels.
// Caught: the left fir cut down 150 rows at the beat drop.
TEST_F(PicturePainterTest, ForegroundsLeadingColumnsCrossNoTallShapeAboveTheBank)
{
    const RgbaImage& foreground = picture("fond04.tga").image;
    for (int x = 0; x <= 3; ++x) {
        EXPECT_LE(longestRunDown(foreground, x, 0, 300, [](const Rgba& p) { return p.a >= 128; }), 20)
            << "column " << x;
    }
}

// At rest the bank's faded first columns lie over the near hills: they must
// show what an opaque bank would, the hills carrying the same snow under
// them, and no step across them. Caught: a translucent strip, 159 to 214 in
// luminance across it.
TEST_F(PicturePainterTest, BanksFadedEndShowsTheBanksOwnTonesAtRest)
{
    const RgbaImage& foreground = picture("fond04.tga").image;
    RgbaImage opaqueBank = foreground;
    for (Rgba& p : opaqueBank.pixels) {
        p.a = 255;
    }
    std::vector<const RgbaImage*> behind = {&picture("fond01.tga").image, &picture("fond02.tga").image,
                                            &picture("fond03.tga").image};
    RgbaImage atRest = stacked({behind[0], behind[1], behind[2], &foreground});
    auto meanLuminance = [&](const RgbaImage& image, int left, int top) {
        double sum = 0;
        for (int dy = 0; dy < 4; ++dy) {
            for (int dx = 0; dx < 4; ++dx) {
                sum += luminanceOf(image.at(left + dx, top + dy));
            }
        }
        return sum / 16;
    };
    int bankRows = 0;
    double worst = 0;
    // From below the rim of the bank over the first 36 columns.
    int top = 0;
    for (int x = 0; x < 36; ++x) {
        top = std::max(top, int(std::ceil(bankTop(x))) + 2);
    }
    for (int y = top; y + 4 <= 480; y += 4) {
        ++bankRows;
        EXPECT_LE(std::fabs(meanLuminance(atRest, 0, y) - meanLuminance(atRest, 32, y)), 10)
            << "luminance step across the faded columns at rows " << y << " to " << y + 3;
        for (int x = 0; x + 4 <= 32; x += 4) {
            worst = std::max(worst, std::fabs(meanLuminance(atRest, x, y) - meanLuminance(opaqueBank, x, y)));
        }
    }
    EXPECT_GT(bankRows, 25);
    EXPECT_LE(worst, 10) << "levels of luminance between the faded bank at rest and the bank itself";
}

// The blur averages a logo's colours with its coverage: outlines, shadows and
// glow decide what the pulse looks like. Caught: a navy outline and a black
// drop shadow that averaged OSTREL to olive (146,126,87) and YULEMARK to
// grey (153,142,136).
TEST_F(PicturePainterTest, LogosAverageToWarmGoldAndBrightIce)
{
    MeanColour group = alphaWeightedMean(picture("ostrel.tga").image);
    EXPECT_GE(group.r, 170) << "ostrel averages to " << group.r << "," << group.g << "," << group.b;
    EXPECT_GE(group.r - group.b, 60) << "ostrel averages to " << group.r << "," << group.g << "," << group.b;
    MeanColour title = alphaWeightedMean(picture("yulemark.tga").image);
    EXPECT_TRUE(saturationOf(title) >= 0.25 || valueOf(title) >= 0.8)
        << "yulemark averages to " << title.r << "," << title.g << "," << title.b;
}

// Half transparent over the blue pane, a warm fill mixes to grey: the fill
// runs from white to ice blue. Caught: an orange foot (245,162,50) that
// turned khaki, then a pale gold one that turned grey (128,128,120).
TEST_F(PicturePainterTest, GlyphFillIsWhiteToIceBlue)
{
    const RgbaImage& font = picture("font.tga").image;
    size_t fill = 0;
    for (const Rgba& p : font.pixels) {
        if (!isMagenta(p) && std::max({p.r, p.g, p.b}) >= 240) {   // fill, not its blend into the outline
            ASSERT_GE(p.b, p.r) << "warm fill " << int(p.r) << "," << int(p.g) << "," << int(p.b);
            ASSERT_GE(p.b, p.g) << "warm fill " << int(p.r) << "," << int(p.g) << "," << int(p.b);
            ++fill;
        }
    }
    EXPECT_GT(fill, 10000u);
}

// In the fixed 26-pixel advance a bare stem leaves a hole on both sides; the
// single-stem letters get slabs that reach across most of the cell.
// Caught: "Verm i cel l o".
TEST_F(PicturePainterTest, SingleStemLettersHaveSlabSerifs)
{
    const RgbaImage& font = picture("font.tga").image;
    for (char c : std::string("Ilij1")) {
        int widest = 0;
        for (int y = 0; y < KEPT_ROWS; ++y) {
            int left = CELL, right = -1;
            for (int column = 0; column < CELL; ++column) {
                if (!isMagenta(font.at((c - 32) * CELL + column, y))) {
                    left = std::min(left, column);
                    right = std::max(right, column);
                }
            }
            widest = std::max(widest, right - left + 1);
        }
        EXPECT_GE(widest, 20) << c;
    }
}

// The zoom grows its picture from the first row of `color`: frost and
// embers, not a rainbow. Caught: lime, violet and green stops.
TEST_F(PicturePainterTest, ZoomSeedRowIsMostlyIceWithGoldAndRed)
{
    FamilyShares shares = sharesOfRow(picture("color.tga").image, 0);
    EXPECT_GE(shares.bluesAndWhites, 0.5);
    EXPECT_GE(shares.golds, 0.15);
    EXPECT_GE(shares.reds, 0.05);
    EXPECT_LE(shares.off, 0.05);
}

// A 16-bit display truncates a smooth sky into bands; the dithered sky
// changes colour at least every few rows down every column. Caught: bands
// up to 100 rows tall.
TEST_F(PicturePainterTest, SkyShowsNoTallBandsOnA16BitDisplay)
{
    EXPECT_LE(tallestBand565(picture("fond01.tga").image), 8);
}

// The dithered pictures hold only values a 5-6-5 display keeps exactly, so
// its truncation shows the levels the dither chose.
TEST_F(PicturePainterTest, DitheredPicturesHoldOnlyExact565Values)
{
    auto exact = [](uint8_t value, int bits) {
        int top = (1 << bits) - 1;
        int level = value >> (8 - bits);
        return value == (level * 255 + top / 2) / top;
    };
    for (const char* name :
         {"fond01.tga", "back.tga", "logo.tga", "fond02.tga", "fond03.tga", "fond04.tga", "back2.tga"}) {
        SCOPED_TRACE(name);
        for (const Rgba& p : picture(name).image.pixels) {
            if (p.a != 0) {
                ASSERT_TRUE(exact(p.r, 5) && exact(p.g, 6) && exact(p.b, 5))
                    << int(p.r) << "," << int(p.g) << "," << int(p.b);
            }
        }
    }
}

// The wipe into the scroller reveals `back` alone; the overlay is drawn from
// the next frame on. Caught: icicles, frost and the ledge popping in at once.
TEST_F(PicturePainterTest, ScrollerBackgroundAlreadyCarriesTheOverlaysFrame)
{
    const RgbaImage& back = picture("back.tga").image;
    const RgbaImage& overlay = picture("back2.tga").image;
    double change = 0;
    int counted = 0;
    for (int y = 0; y < 480; ++y) {
        if (y >= 40 && y < 440) {
            continue;   // the icicles above, the ledge below
        }
        for (int x = 0; x < 640; ++x) {
            Rgba shown = over(overlay.at(x, y), back.at(x, y));
            const Rgba& revealed = back.at(x, y);
            change += std::abs(shown.r - revealed.r) + std::abs(shown.g - revealed.g) + std::abs(shown.b - revealed.b);
            ++counted;
        }
    }
    EXPECT_LT(change / counted / 3, 12.0) << "mean change per channel when the overlay arrives";
}

// The scroller draws every glyph at half transparency over `back`: the fill
// pixels of a text line, as the display shows them, centred where the text
// runs at either end of the swing, on every row a line passes.
std::vector<Rgba> scrollerTextPixels(const RgbaImage& font, const RgbaImage& back)
{
    const std::string line = "Ostrel Yulemark";
    const int length = int(line.size());
    std::vector<Rgba> shown;
    for (int centre : {240, 400}) {
        for (int top = 40; top + KEPT_ROWS <= 440; top += 34) {
            for (int i = 0; i < length; ++i) {
                int cellLeft = (line[size_t(i)] - 32) * CELL;
                int left = centre - 13 * length + 26 * i;
                for (int y = 0; y < KEPT_ROWS; ++y) {
                    for (int column = 0; column < CELL; ++column) {
                        Rgba glyph = font.at(cellLeft + column, y);
                        if (isMagenta(glyph) || std::max({glyph.r, glyph.g, glyph.b}) < 160) {
                            continue;   // the key, the outline and its blend into the fill
                        }
                        glyph = shownIn565(glyph);
                        glyph.a = 128;
                        shown.push_back(over(glyph, shownIn565(back.at(left + column, top + y))));
                    }
                }
            }
        }
    }
    return shown;
}

// The text's brightness comes half from the background under it: a soft,
// lighter pane behind the text column lets the letters read as bright ice.
// Caught: letters of value 0.50 and saturation 0.05 over the bare navy sky.
TEST_F(PicturePainterTest, ScrollerTextReadsAsBrightIceOverItsPane)
{
    PixelStats text = statsOf(scrollerTextPixels(picture("font.tga").image, picture("back.tga").image));
    ASSERT_GT(text.count, 20000u);
    EXPECT_GE(text.value, 0.65) << "mean colour " << text.mean.r << "," << text.mean.g << "," << text.mean.b;
    EXPECT_GE(text.saturation, 0.2) << "mean colour " << text.mean.r << "," << text.mean.g << "," << text.mean.b;
    Rgba mean{uint8_t(text.mean.r), uint8_t(text.mean.g), uint8_t(text.mean.b), 255};
    EXPECT_GE(hueOf(mean), 190);
    EXPECT_LE(hueOf(mean), 235);
}

// The frame counter is white text from the top-left corner. Caught: a white
// frost corner there that hid it.
TEST_F(PicturePainterTest, ScrollerKeepsTheCounterCornerDark)
{
    const RgbaImage& back = picture("back.tga").image;
    const RgbaImage& overlay = picture("back2.tga").image;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 56; ++x) {
            Rgba shown = over(overlay.at(x, y), back.at(x, y));
            ASSERT_LE(std::max({shown.r, shown.g, shown.b}), 64) << "at " << x << "," << y;
        }
    }
}

// Around the counter the frost and the icicles fade out softly. Caught: a
// dark 60x12 box cut out of the icicle strip, a hard notch in every
// scroller frame.
TEST_F(PicturePainterTest, ScrollerCornerHasNoStraightEdgeAroundTheCounter)
{
    const RgbaImage& back = picture("back.tga").image;
    const RgbaImage& overlay = picture("back2.tga").image;
    const RgbaImage withOverlay = stacked({&back, &overlay});
    EXPECT_LE(longestStraightEdge(back, 80, 24, 40), 8) << "back alone, as the wipe reveals it";
    EXPECT_LE(longestStraightEdge(withOverlay, 80, 24, 40), 8) << "back under back2";
}

TEST_F(PicturePainterTest, WipeMaskSpreadsOverTheWholeGreyRange)
{
    const DecodedTga& wipe = picture("wipe1.tga");
    std::set<uint8_t> levels(wipe.indices.begin(), wipe.indices.end());
    EXPECT_GE(levels.size(), 200u);
    EXPECT_EQ(*levels.begin(), 0);
    EXPECT_EQ(*levels.rbegin(), 255);
}

TEST_F(PicturePainterTest, ColourStripFirstRowGlows)
{
    const RgbaImage& strip = picture("color.tga").image;
    for (int x = 0; x < 512; ++x) {
        const Rgba& p = strip.at(x, 0);
        int brightest = std::max({p.r, p.g, p.b});
        ASSERT_GE(brightest, 128) << "too dark to show against black at column " << x;
    }
}

}   // namespace
