#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "media/Error.h"
#include "media/Log.h"
#include "media/MessageBox.h"
#include "media/String.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

const std::string TOO_LONG(5000, 'q');

struct FormatCase {
    const char* label;
    std::string expected;
    void (*run)(String& target);
};

std::string textOf(const String& s)
{
    return s.text ? std::string(s.text) : std::string("<null>");
}

}   // namespace

TEST(String, StartsWithoutText)
{
    String empty;
    EXPECT_EQ(empty.text, nullptr);
}

TEST(String, FormattingTable)
{
    const std::vector<FormatCase> cases = {
        {"counter caption", "FPS:60", [](String& s) { s.format("FPS:%i", 60); }},
        {"empty text still holds a block", "", [](String& s) { s.format("%s", ""); }},
        // Regression: formatting beyond the stack buffer must stop at 1023 characters.
        {"cut at 1023", std::string(1023, 'q'), [](String& s) { s.format("%s", TOO_LONG.c_str()); }},
    };
    for (const FormatCase& c : cases) {
        String target;
        c.run(target);
        EXPECT_EQ(textOf(target), c.expected) << c.label;
        EXPECT_EQ(target.length, static_cast<int32_t>(c.expected.size())) << c.label;
    }
}

TEST(String, ConstructorFormats)
{
    const String name("%ix%ix%i", 32, 34, 16);
    EXPECT_STREQ(name.text, "32x34x16");
    EXPECT_EQ(name.length, 8);
}

TEST(String, FormatReplacesTextAndReturnsItself)
{
    String s("%s", "zip:data.pak,data/holly.tga");
    String& back = s.format("%ix%ix%i", 640, 480, 32);
    EXPECT_EQ(&back, &s);
    EXPECT_STREQ(s.text, "640x480x32");
    EXPECT_EQ(s.length, 10);
}

TEST(String, AssignReplacesText)
{
    String s("%s", "zip:data.pak,data/logo.tga");
    s.assign("NONE");
    EXPECT_STREQ(s.text, "NONE");
    EXPECT_EQ(s.length, 4);

    // Longer texts are not cut: only formatting goes through the 1024-byte buffer.
    s.assign(TOO_LONG.c_str());
    EXPECT_EQ(s.length, 5000);
    EXPECT_EQ(textOf(s), TOO_LONG);
}

TEST(String, AssignFromItsOwnTail)
{
    // Regression: copying from inside the String's own block after resizing it
    // read freed or cut memory.
    String s("%s", "zip:data.pak,data/frost.tga");
    s.assign(s.text + 13);
    EXPECT_STREQ(s.text, "data/frost.tga");
    EXPECT_EQ(s.length, 14);
}

TEST(String, AssignNullLeavesNoText)
{
    // Regression: a null source was measured with strlen.
    String s("%s", "NONE");
    s.assign(nullptr);
    EXPECT_EQ(s.text, nullptr);
    EXPECT_EQ(s.length, 0);
}

TEST(Error, FormatsAtConstructionAndCopiesWhole)
{
    const Error original("Cannot Load Bitmap: '%s'", "zip:data.pak,data/logo.tga");
    EXPECT_STREQ(original.message, "Cannot Load Bitmap: 'zip:data.pak,data/logo.tga'");
    const Error copy(original);
    EXPECT_STREQ(copy.message, original.message);
}

TEST(Error, ThrownByValueCaughtByReference)
{
    try {
        throw Error("Cannot Load Module: '%s'", "zip:data.pak,data/tune.xm");
    } catch (const Error& caught) {
        EXPECT_STREQ(caught.message, "Cannot Load Module: 'zip:data.pak,data/tune.xm'");
        return;
    }
    ADD_FAILURE() << "nothing caught";
}

TEST(Error, MessageCutAt4095)
{
    // Regression: an unbounded format overran the 4096-byte message.
    const Error error("%s", TOO_LONG.c_str());
    EXPECT_EQ(std::string(error.message), std::string(4095, 'q'));
}

TEST(Error, CheckFailedNamesFileAndLine)
{
    const int line = __LINE__ + 1;
    const Error error = CHECK_FAILED("Surface Not Locked [glyphs]");
    const std::string expected =
        std::string("Surface Not Locked [glyphs] [file=") + __FILE__ + " line=" + std::to_string(line) + "]";
    EXPECT_EQ(std::string(error.message), expected);
}

namespace {

std::vector<std::string> boxes;

void recordBox(const char* caption, const char* text)
{
    boxes.push_back(std::string(caption) + "|" + text);
}

}   // namespace

TEST(Error, ReportShowsBoxThenWritesMessageAsOneLine)
{
    boxes.clear();
    setMessageBoxHook(recordBox);
    const Error error("Cannot Load Bitmap: '%s'", "zip:data.pak,data/logo.tga");
    CaptureStderr();
    error.report();
    const std::string written = GetCapturedStderr();
    setMessageBoxHook(nullptr);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error|Cannot Load Bitmap: 'zip:data.pak,data/logo.tga'");
    EXPECT_EQ(written, "Cannot Load Bitmap: 'zip:data.pak,data/logo.tga'\n");
}

// Regression: the box without a native window wrote "Error: TEXT" and the
// report then wrote TEXT again with no line break, so the message showed
// twice and the next diagnostic was glued to it.
TEST(MessageBox, ReportWithoutNativeBoxWritesTheMessageOnceAsOneLine)
{
    const struct {
        const char* message;
        const char* written;
    } cases[] = {
        {"Reindeer 9 missing", "Reindeer 9 missing\n"},
        {"Sleigh lost\n", "Sleigh lost\n"},   // a line break of its own is not doubled
        {"", "\n"},
    };
    for (const auto& c : cases) {
        const Error error("%s", c.message);
        CaptureStderr();
        error.report();
        EXPECT_EQ(GetCapturedStderr(), c.written) << "message '" << c.message << "'";
    }
}

// The program puts its name before the report, so that its errors stand
// apart from the diagnostics; the box shows the message alone.
TEST(Error, ReportCarriesTheProgramsPrefixOnItsLineOnly)
{
    boxes.clear();
    setMessageBoxHook(recordBox);
    setMessagePrefix("yulemark: ");
    const Error error("no display: %s", "set DISPLAY");
    CaptureStderr();
    error.report();
    const std::string written = GetCapturedStderr();
    setMessagePrefix(nullptr);
    setMessageBoxHook(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error|no display: set DISPLAY");
    EXPECT_EQ(written, "yulemark: no display: set DISPLAY\n");
    EXPECT_STREQ(messagePrefix(), "");
}

TEST(MessageBox, WithoutNativeBoxShowsNothing)
{
    CaptureStderr();
    showMessageBox("Error", "Snow machine jammed");
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(LogLine, WritesOneLine)
{
    CaptureStderr();
    logLine("SCREEN --");
    logLine("Killing Surface '%s'", "NONE");
    EXPECT_EQ(GetCapturedStderr(), "SCREEN --\nKilling Surface 'NONE'\n");
}

TEST(LogLine, CutAt4095)
{
    // Regression: an unbounded format overran the 4096-byte line buffer.
    CaptureStderr();
    logLine("%s", TOO_LONG.c_str());
    EXPECT_EQ(GetCapturedStderr(), std::string(4095, 'q') + "\n");
}

// --quiet hides the information lines about the pictures and nothing else.
TEST(InfoLine, WrittenAsLogLineUnlessHidden)
{
    CaptureStderr();
    infoLine("Killing Surface '%s'", "NONE");
    showInformationLines(false);
    infoLine("SCREEN --");
    logLine("Audio Init Error [%s]", "no sound card");
    showInformationLines(true);
    infoLine("SCREEN --");
    EXPECT_EQ(GetCapturedStderr(), "Killing Surface 'NONE'\nAudio Init Error [no sound card]\nSCREEN --\n");
}
