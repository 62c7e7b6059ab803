#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "capture/ProgressBar.h"

namespace {

TEST(ProgressBar, LineShowsFramesShowTimeSpeedAndTimeLeft)
{
    // 600 of 1200 frames is 10 s of show; done in 4 s that is 2.5x real
    // time, and the other 10 s of show take 4 s more.
    EXPECT_EQ(progressLine(600, 1200, 4.0),
              "[##########----------] 600/1200 frames, show 0:10, 2.5x real time, 0:04 left");
    EXPECT_EQ(progressLine(0, 16128, 0.0), "[--------------------] 0/16128 frames, show 0:00");
    EXPECT_EQ(progressLine(16128, 16128, 134.4),
              "[####################] 16128/16128 frames, show 4:28, 2.0x real time, 0:00 left");
    // Slower than real time: the time left is longer than the show left.
    EXPECT_EQ(progressLine(60, 3600, 2.0),
              "[--------------------] 60/3600 frames, show 0:01, 0.5x real time, 1:58 left");
}

std::string written(FILE* file)
{
    fflush(file);
    std::string text(static_cast<size_t>(ftell(file)), '\0');
    rewind(file);
    EXPECT_EQ(fread(text.data(), 1, text.size(), file), text.size());
    return text;
}

TEST(ProgressBar, ALogGetsALineEveryFewSecondsAndTheLastOneAlways)
{
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    ProgressBar bar(file, 120, false);
    for (int frame = 1; frame <= 120; ++frame)
        bar.update(frame, frame * 0.25);   // 30 s of work
    bar.finish(120, 30.0);
    const std::string text = written(file);
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 6 + 1);   // at 0.25, 5.25, ... 25.25 s, then the final line
    EXPECT_EQ(text.find('\r'), std::string::npos);
    fclose(file);
}

TEST(ProgressBar, ATerminalLineIsRedrawnInPlaceAndEndedOnce)
{
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    ProgressBar bar(file, 100, true);
    for (int frame = 1; frame <= 100; ++frame)
        bar.update(frame, frame * 0.01);
    bar.finish(100, 1.0);
    const std::string text = written(file);
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    EXPECT_EQ(text.front(), '\r');
    EXPECT_NE(text.find("\033[K"), std::string::npos);   // a shorter line leaves no tail behind
    fclose(file);
}

// Caught: a failure's message was glued to the end of a bar drawn in place.
TEST(ProgressBar, AnAbandonedTerminalLineIsEndedOnceAndOnlyIfDrawn)
{
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    ProgressBar bar(file, 100, true);
    bar.abandon();
    EXPECT_EQ(written(file), "");
    bar.update(10, 0.1);
    bar.abandon();
    bar.abandon();
    const std::string text = written(file);
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    fclose(file);
}

}   // namespace
