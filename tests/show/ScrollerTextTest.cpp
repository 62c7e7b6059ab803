/*
 * Checks the fixed text tables the scenes draw from: the scroller's rows, the member names and the
 * greetings. Each row must be a NUL-padded 32-byte entry of printable codes, the scroller must end
 * on an empty row after exactly 262 text rows, and known rows must hold their expected text,
 * single-space blanks, separators or names. Width checks use 26 pixels per character against the
 * 640-pixel screen and the 512-pixel zoom picture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "show/EndScroller.h"
#include "show/OpeningScene.h"
#include "show/ZoomScene.h"

namespace {

// The number of rows before the empty row that ends the table.
constexpr int textRows = 262;
// 640 / 26 is 24 with integer division.
constexpr int maxGlyphsAcross = 640 / 26;   // characters that fit the screen

std::vector<std::string> rows()
{
    std::vector<std::string> all;
    // Stops at the first row whose first byte is NUL, so it depends on the empty end row being
    // there.
    for (int i = 0; scrollerRows[i][0] != '\0'; ++i) {
        all.emplace_back(scrollerRows[i]);
    }
    return all;
}

// A row holds 1..31 characters of codes 32..127, NUL-padded to 32 bytes.
void expectDrawableRow(const char (&row)[32], const std::string& where)
{
    // strnlen stops at 32, so a row with no NUL gives 32 and fails the assertion, which ends the
    // check before anything reads past the row.
    const size_t length = strnlen(row, 32);
    ASSERT_LT(length, 32u) << where;
    EXPECT_GT(length, 0u) << where;
    for (size_t i = 0; i < length; ++i) {
        const int code = static_cast<unsigned char>(row[i]);
        EXPECT_TRUE(code >= 32 && code <= 127) << where << " has code " << code;
    }
    // Every byte after the text, up to the 32nd, must be NUL.
    for (size_t i = length; i < 32; ++i) {
        EXPECT_EQ(row[i], '\0') << where;
    }
}

TEST(ScrollerText, HasTextRowsThenTheEmptyEndRow)
{
    EXPECT_EQ(rows().size(), static_cast<size_t>(textRows));
    // The row just past the text rows must be the empty end row.
    EXPECT_EQ(scrollerRows[textRows][0], '\0');
    for (int i = 0; i < textRows; ++i) {
        expectDrawableRow(scrollerRows[i], "row " + std::to_string(i));
    }
}

TEST(ScrollerText, FixedRowsStandInTheirPlaces)
{
    struct Case {
        int row;
        const char* text;
    };
    // Rows spread over the whole table, so a row inserted or removed anywhere shifts one of these.
    const Case cases[] = {
        {0, "Here we go..."},
        {4, "---"},
        {7, "Crashing"},
        {10, "ToShoPinG"},
        {13, "Nenetting"},
        {16, "Remixing"},
        {20, "---"},
        {23, "We wish you"},
        {24, "a"},
        {25, "merry"},
        {26, "Yulemark"},
        {62, "zut, c long"},
        {63, "bon, les zotres"},
        {64, "nommez-vous"},
        {65, "tous seuls"},
        {68, "&"},
        {71, "les autres :)"},
        {108, "---"},
        {111, "Nos Familles"},
        {112, "Nos Amis"},
        {115, "---"},
        {124, "---"},
        {148, "---"},
        {151, "les zotres:"},
        {159, "---"},
        {162, "All people we"},
        {163, "have forgot"},
        {164, " "},
        {165, "We Love You"},
        {206, "tu t'es endormi?"},
        {225, "OUH OUH OUH !!"},
        {242, "t'appuis sur"},
        {243, "ESCAPE..."},
        {260, "ou je reformatte"},
        {261, "ton disque ?!?!"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(scrollerRows[c.row], c.text) << "row " << c.row;
    }
}

TEST(ScrollerText, BlankRunsAreSingleSpaces)
{
    struct Run {
        int first;
        int last;
    };
    // Each run, first to last inclusive, must hold only a single space, which keeps blank rows
    // drawable and non-empty.
    const Run runs[] = {
        {1, 3},     {5, 6},     {9, 9},     {12, 12},   {15, 15},   {18, 19},   {21, 22},   {27, 30},
        {32, 32},   {61, 61},   {66, 66},   {70, 70},   {72, 73},   {75, 76},   {84, 85},   {87, 88},
        {106, 107}, {109, 110}, {113, 114}, {116, 117}, {122, 123}, {125, 126}, {146, 147}, {149, 150},
        {157, 158}, {160, 161}, {166, 178}, {181, 205}, {207, 224}, {226, 241}, {244, 259},
    };
    for (const Run& run : runs) {
        for (int row = run.first; row <= run.last; ++row) {
            EXPECT_STREQ(scrollerRows[row], " ") << "row " << row;
        }
    }
}

TEST(ScrollerText, NameRowsHeadingsAndCreditsCarryText)
{
    struct Range {
        int first;
        int last;
    };
    // These ranges must carry real text: not a blank, not a separator, and no wider than 24
    // characters.
    const Range named[] = {{33, 60},   {67, 67},   {69, 69},   {77, 83},  {89, 105},
                           {118, 121}, {127, 145}, {152, 156}, {179, 180}};
    for (const Range& range : named) {
        for (int row = range.first; row <= range.last; ++row) {
            const std::string text = scrollerRows[row];
            EXPECT_NE(text, " ") << "row " << row;
            EXPECT_NE(text, "---") << "row " << row;
            EXPECT_LE(static_cast<int>(text.size()), maxGlyphsAcross) << "row " << row;
        }
    }
    // The four rows 118 to 121 must each start with '#'.
    for (int row = 118; row <= 121; ++row) {
        EXPECT_EQ(scrollerRows[row][0], '#') << "chat channel at row " << row;
    }
}

TEST(ScrollerText, MembersAreFramedAndHeadedByTheirNames)
{
    // Each member's framed row is "* " + name + " *".
    const int framedRows[memberCount] = {8, 11, 14, 17};
    for (int m = 0; m < memberCount; ++m) {
        EXPECT_EQ(std::string(scrollerRows[framedRows[m]]), std::string("* ") + memberNames[m] + " *");
    }
    // Only members 0, 1 and 3 get a heading row checked here, each the name followed by a colon.
    EXPECT_EQ(std::string(scrollerRows[31]), std::string(memberNames[0]) + ":");
    EXPECT_EQ(std::string(scrollerRows[74]), std::string(memberNames[1]) + ":");
    EXPECT_EQ(std::string(scrollerRows[86]), std::string(memberNames[3]) + ":");
}

TEST(ScrollerText, MemberNamesAndGreetingsFitTheirPlaces)
{
    for (int m = 0; m < memberCount; ++m) {
        const std::string name = memberNames[m];
        EXPECT_FALSE(name.empty());
        // The 4 extra characters are the "* " and " *" of the framed row, which must fit the 31
        // characters a 32-byte row holds.
        EXPECT_LE(static_cast<int>(name.size()) + 4, 31) << name << " must fit its framed row";
        EXPECT_LE(static_cast<int>(name.size()), maxGlyphsAcross) << name;
    }
    for (int g = 0; g < greetingCount; ++g) {
        expectDrawableRow(greetings[g], "greeting " + std::to_string(g));
        // A greeting must not be a blank single space.
        EXPECT_NE(std::string(greetings[g]), " ") << "greeting " << g;
        // Centred on the 512-pixel picture at x = 256.
        EXPECT_LE(static_cast<int>(std::strlen(greetings[g])) * 26, 512 + 6) << greetings[g];
    }
}

}   // namespace
