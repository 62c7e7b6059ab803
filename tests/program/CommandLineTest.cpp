#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/CommandLine.h"

namespace {

ParsedCommandLine parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "yulemark");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

struct Accepted {
    std::vector<const char*> args;
    RunMode mode;
    bool windowed;
    int scale;
    bool mute;
    int startOrder;
    const char* file;
    double seconds;
};

TEST(CommandLine, AcceptsEveryOptionAndItsValues)
{
    const Accepted cases[] = {
        {{}, RunMode::show, false, 0, false, 0, "", 0.0},
        {{"--fullscreen"}, RunMode::show, false, 0, false, 0, "", 0.0},
        {{"--windowed"}, RunMode::show, true, 0, false, 0, "", 0.0},
        {{"--windowed", "--scale", "1"}, RunMode::show, true, 1, false, 0, "", 0.0},
        {{"--scale", "8", "--windowed"}, RunMode::show, true, 8, false, 0, "", 0.0},
        {{"--fullscreen", "--scale", "3"}, RunMode::show, false, 3, false, 0, "", 0.0},
        {{"--mute"}, RunMode::show, false, 0, true, 0, "", 0.0},
        {{"--start", "0"}, RunMode::show, false, 0, false, 0, "", 0.0},
        {{"--start", "24", "--mute", "--windowed"}, RunMode::show, true, 0, true, 24, "", 0.0},
        {{"--start", "255"}, RunMode::show, false, 0, false, 255, "", 0.0},
        {{"--scale", "2", "--scale", "4"}, RunMode::show, false, 4, false, 0, "", 0.0},   // last wins
        {{"--capture", "show.mkv"}, RunMode::capture, false, 0, false, 0, "show.mkv", 0.0},
        {{"--capture", "out/a.mkv", "--seconds", "12.5", "--start", "11", "--scale", "2"},
         RunMode::capture, false, 2, false, 11, "out/a.mkv", 12.5},
        {{"--seconds", "30", "--capture", "x.mkv"}, RunMode::capture, false, 0, false, 0, "x.mkv", 30.0},
        {{"--capture", "x.wav", "--seconds", ".5"}, RunMode::capture, false, 0, false, 0, "x.wav", 0.5},
        {{"--capture", "x.wav", "--seconds", "7."}, RunMode::capture, false, 0, false, 0, "x.wav", 7.0},
        {{"--capture", "x.wav", "--seconds", "010"}, RunMode::capture, false, 0, false, 0, "x.wav", 10.0},
        {{"--help"}, RunMode::help, false, 0, false, 0, "", 0.0},
        {{"--version"}, RunMode::version, false, 0, false, 0, "", 0.0},
        {{"--windowed", "--help", "--bogus"}, RunMode::help, false, 0, false, 0, "", 0.0},   // help wins
        {{"--scale", "0", "--version"}, RunMode::version, false, 0, false, 0, "", 0.0},
    };
    for (const Accepted& c : cases) {
        std::string line;
        for (const char* arg : c.args)
            line += std::string(arg) + " ";
        const ParsedCommandLine parsed = parse(c.args);
        ASSERT_TRUE(parsed.ok) << line << ": " << parsed.error;
        EXPECT_EQ(parsed.options.mode, c.mode) << line;
        EXPECT_EQ(parsed.options.windowed, c.windowed) << line;
        EXPECT_EQ(parsed.options.scale, c.scale) << line;
        EXPECT_EQ(parsed.options.mute, c.mute) << line;
        EXPECT_EQ(parsed.options.startOrder, c.startOrder) << line;
        EXPECT_EQ(parsed.options.file, c.file) << line;
        EXPECT_DOUBLE_EQ(parsed.options.seconds, c.seconds) << line;
    }
}

struct Refused {
    std::vector<const char*> args;
    const char* reason;   // a part of the error text
};

TEST(CommandLine, RefusesBadValuesUnknownOptionsAndConflicts)
{
    const Refused cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-w"}, "unknown option '-w'"},
        {{"--Windowed"}, "unknown option"},
        {{"show"}, "unexpected argument 'show'"},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "0"}, "not '0'"},
        {{"--scale", "9"}, "not '9'"},
        {{"--scale", "-1"}, "not '-1'"},
        {{"--scale", "2x"}, "not '2x'"},
        {{"--scale", "1.5"}, "not '1.5'"},
        {{"--scale", ""}, "not ''"},
        {{"--scale", " 2"}, "not ' 2'"},
        {{"--scale", "99999999999999999999"}, "--scale takes"},   // overflows long
        {{"--start"}, "--start needs a value"},
        {{"--start", "-1"}, "not '-1'"},
        {{"--start", "256"}, "not '256'"},
        {{"--start", "ten"}, "not 'ten'"},
        {{"--capture"}, "--capture needs a value"},
        {{"--capture", ""}, "--capture needs a file name"},
        {{"--capture", "a.mkv", "--seconds"}, "--seconds needs a value"},
        {{"--capture", "a.mkv", "--seconds", "0"}, "not '0'"},
        {{"--capture", "a.mkv", "--seconds", "-3"}, "not '-3'"},
        {{"--capture", "a.mkv", "--seconds", "nan"}, "not 'nan'"},
        {{"--capture", "a.mkv", "--seconds", "inf"}, "not 'inf'"},
        {{"--capture", "a.mkv", "--seconds", "1e9"}, "not '1e9'"},
        {{"--capture", "a.mkv", "--seconds", "5s"}, "not '5s'"},
        // Caught: strtod read C's hexadecimal floats, so "0x10" gave 16 s.
        {{"--capture", "a.mkv", "--seconds", "0x10"}, "not '0x10'"},
        {{"--capture", "a.mkv", "--seconds", "0x1p4"}, "not '0x1p4'"},
        {{"--capture", "a.mkv", "--seconds", "1e2"}, "not '1e2'"},
        {{"--capture", "a.mkv", "--seconds", "+5"}, "not '+5'"},
        {{"--capture", "a.mkv", "--seconds", "."}, "not '.'"},
        {{"--capture", "a.mkv", "--seconds", "1.2.3"}, "not '1.2.3'"},
        {{"--capture", "a.mkv", "--seconds", "infinity"}, "not 'infinity'"},
        {{"--fullscreen", "--windowed"}, "exclude each other"},
        {{"--windowed", "--fullscreen"}, "exclude each other"},
        {{"--capture", "a.mkv", "--windowed"}, "--capture"},
        {{"--fullscreen", "--capture", "a.mkv"}, "--capture"},
        {{"--capture", "a.mkv", "--mute"}, "--capture"},
        {{"--seconds", "10"}, "--seconds needs --capture"},
    };
    for (const Refused& c : cases) {
        std::string line;
        for (const char* arg : c.args)
            line += std::string("'") + arg + "' ";
        const ParsedCommandLine parsed = parse(c.args);
        EXPECT_FALSE(parsed.ok) << line;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << line << ": " << parsed.error;
    }
}

TEST(CommandLine, UsageNamesEveryOptionOfTheTable)
{
    const std::string usage = usageText();
    ASSERT_GT(optionHelpCount, 0u);
    for (size_t i = 0; i < optionHelpCount; ++i) {
        const std::string form = std::string(optionHelp[i].name) +
                                 (*optionHelp[i].argument ? std::string(" ") + optionHelp[i].argument : "");
        EXPECT_NE(usage.find("  " + form + " "), std::string::npos) << form;
        // Every option the usage lists is one the parser knows.
        std::vector<const char*> args{optionHelp[i].name};
        const ParsedCommandLine parsed = parse(args);
        EXPECT_EQ(parsed.error.find("unknown option"), std::string::npos) << optionHelp[i].name;
    }
    for (size_t i = 0; i < usageSynopsisCount; ++i)
        EXPECT_NE(usage.find(usageSynopsis[i]), std::string::npos) << usageSynopsis[i];
    size_t lineStart = 0;
    while (lineStart < usage.size()) {
        const size_t lineEnd = usage.find('\n', lineStart);
        ASSERT_NE(lineEnd, std::string::npos) << "the usage must end with a line break";
        EXPECT_LE(lineEnd - lineStart, 80u) << usage.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
    }
}

}  // namespace
