// The end scroller's text against the figure beside it, at both ends of the
// swing: with the text centred on x = 240 she stands at x = 160, with the
// text centred on x = 400 at x = -160. The text scrolls through every row of
// the screen, so a glyph may not share a single column with her.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "show/EndScroller.h"
#include "tools/pictures/Pictures.h"

namespace {

constexpr int CELL = 32;
constexpr int KEPT_ROWS = 34;
constexpr int ADVANCE = 26;
constexpr int FIRST_CODE = 32;

// Columns of a glyph's cell that hold ink in the rows the demo keeps.
std::vector<std::vector<int>> inkColumnsOfEveryGlyph(const RgbaImage& font)
{
    std::vector<std::vector<int>> glyphs(96);
    for (int code = FIRST_CODE; code < FIRST_CODE + 96; ++code) {
        for (int column = 0; column < CELL; ++column) {
            for (int y = 0; y < KEPT_ROWS; ++y) {
                const Rgba& p = font.at((code - FIRST_CODE) * CELL + column, y);
                if (!(p.r == 255 && p.g == 0 && p.b == 255)) {
                    glyphs[size_t(code - FIRST_CODE)].push_back(column);
                    break;
                }
            }
        }
    }
    return glyphs;
}

std::vector<bool> coveredColumns(const RgbaImage& figure)
{
    std::vector<bool> covered(size_t(figure.width), false);
    for (int y = 0; y < figure.height; ++y) {
        for (int x = 0; x < figure.width; ++x) {
            if (figure.at(x, y).a != 0) {
                covered[size_t(x)] = true;
            }
        }
    }
    return covered;
}

// Whether any glyph of `text`, drawn centred on the swing's text column,
// shares a screen column with the figure drawn at its place for that swing.
bool runsUnderFigure(const char* text, double swing, const std::vector<std::vector<int>>& glyphs,
                     const std::vector<bool>& figure)
{
    ScrollerState state;
    state.swing = swing;
    const int length = int(std::strlen(text));
    const int firstX = scrollerTextCentre(state) - 13 * length;
    const int figureX = int(160 - swing);
    for (int i = 0; i < length; ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        for (int column : glyphs[size_t(code - FIRST_CODE)]) {
            const int inFigure = firstX + ADVANCE * i + column - figureX;
            if (inFigure >= 0 && inFigure < int(figure.size()) && figure[size_t(inFigure)]) {
                return true;
            }
        }
    }
    return false;
}

// Rows whose text the show fixes:
// longer than the space beside the figure, and not this text's to shorten.
const std::set<int> FIXED_ROWS = {0, 23, 62, 63, 64, 71, 111, 151, 162, 163, 165, 206, 225, 242, 260, 261};

// Caught: 93 of 126 text rows ran under her at the swing's right end.
TEST(ScrollerClearance, NoRowOfOurOwnRunsUnderTheFigureAtEitherEndOfTheSwing)
{
    const auto glyphs = inkColumnsOfEveryGlyph(paintGlyphFont());
    const auto figure = coveredColumns(paintMotherChristmas());
    int checked = 0;
    for (int row = 0; scrollerRows[row][0] != '\0'; ++row) {
        if (FIXED_ROWS.count(row) != 0) {
            // Listed only where it is needed.
            EXPECT_TRUE(runsUnderFigure(scrollerRows[row], 320.0, glyphs, figure)) << "row " << row;
            continue;
        }
        for (double swing : {0.0, 320.0}) {
            EXPECT_FALSE(runsUnderFigure(scrollerRows[row], swing, glyphs, figure))
                << "row " << row << " \"" << scrollerRows[row] << "\" at swing " << swing;
        }
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

// The check itself: a row as wide as the screen must meet her.
TEST(ScrollerClearance, AWideRowIsSeenUnderTheFigure)
{
    const auto glyphs = inkColumnsOfEveryGlyph(paintGlyphFont());
    const auto figure = coveredColumns(paintMotherChristmas());
    EXPECT_TRUE(runsUnderFigure("MMMMMMMMMMMMMMMMMMMMMMM", 0.0, glyphs, figure));
    EXPECT_TRUE(runsUnderFigure("MMMMMMMMMMMMMMMMMMMMMMM", 320.0, glyphs, figure));
    EXPECT_FALSE(runsUnderFigure("M", 320.0, glyphs, figure));
}

}   // namespace
