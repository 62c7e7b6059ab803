/*
 * Checks parseCommandLine against two tables of argument lists. Each accepted list must parse to
 * the listed mode, screen use, scale, mute flag, start order, file, seconds and quiet flag. Each
 * refused list must fail with an error that contains the listed text. The help tests check
 * helpText and usageText against the optionHelp table and the usageSynopsis forms, check that the
 * parser knows every listed option by both of its names, and check that every line fits in 80
 * columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/CommandLine.h"

namespace {

// Takes args by value, so putting "yulemark" in front as the program name leaves the caller's
// table row untouched; args.data() points into this grown copy, which lives until parseCommandLine
// returns.
ParsedCommandLine parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "yulemark");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

// The full expected outcome of one accepted line. The empty list's row gives the defaults that
// every other row repeats for the options it does not set: full screen, scale 0, not mute, order
// 0, empty file, 0 seconds, not quiet.
struct Accepted {
    std::vector<const char*> args;
    RunMode mode;
    ScreenUse screen;
    int scale;
    bool mute;
    int startOrder;
    const char* file;
    double seconds;
    bool quiet;
};

constexpr ScreenUse full = ScreenUse::fullscreen;
constexpr ScreenUse fill = ScreenUse::fill;
constexpr ScreenUse window = ScreenUse::window;

TEST(CommandLine, AcceptsEveryOptionAndItsValues)
{
    // The rows for help and version show that either one wins over mistakes around it, such as a
    // later --bogus, a stray "extra" or "--scale 0", yet an earlier --windowed is still recorded.
    // Scales 1 and 8 and orders 0 and 255 are the accepted ends of their ranges; the refused table
    // holds the values just past them.
    const Accepted cases[] = {
        {{}, RunMode::show, full, 0, false, 0, "", 0.0, false},
        {{"--fullscreen"}, RunMode::show, full, 0, false, 0, "", 0.0, false},
        {{"--fill"}, RunMode::show, fill, 0, false, 0, "", 0.0, false},
        {{"--fill", "--fill"}, RunMode::show, fill, 0, false, 0, "", 0.0, false},
        {{"--windowed"}, RunMode::show, window, 0, false, 0, "", 0.0, false},
        {{"--windowed", "--scale", "1"}, RunMode::show, window, 1, false, 0, "", 0.0, false},
        {{"--scale", "8", "--windowed"}, RunMode::show, window, 8, false, 0, "", 0.0, false},
        {{"--windowed", "--scale=3"}, RunMode::show, window, 3, false, 0, "", 0.0, false},
        {{"--mute"}, RunMode::show, full, 0, true, 0, "", 0.0, false},
        {{"--start", "0"}, RunMode::show, full, 0, false, 0, "", 0.0, false},
        {{"--start", "24", "--mute", "--windowed"}, RunMode::show, window, 0, true, 24, "", 0.0, false},
        {{"--start=11", "--fill", "--quiet"}, RunMode::show, fill, 0, false, 11, "", 0.0, true},
        {{"--start", "255"}, RunMode::show, full, 0, false, 255, "", 0.0, false},
        // The last value given wins.
        {{"--windowed", "--scale", "2", "--scale", "4"}, RunMode::show, window, 4, false, 0, "", 0.0, false},
        {{"-q"}, RunMode::show, full, 0, false, 0, "", 0.0, true},
        // Any unambiguous start of a long option, with its value after '=' or a space.
        {{"--win", "--sc=2", "--mu", "--st", "3", "--qu"}, RunMode::show, window, 2, true, 3, "", 0.0, true},
        {{"--fu"}, RunMode::show, full, 0, false, 0, "", 0.0, false},
        {{"--fi"}, RunMode::show, fill, 0, false, 0, "", 0.0, false},
        {{"--capture", "show.mkv"}, RunMode::capture, full, 0, false, 0, "show.mkv", 0.0, false},
        {{"--capture", "out/a.mkv", "--seconds", "12.5", "--start", "11", "--scale", "2"},
         RunMode::capture,
         full,
         2,
         false,
         11,
         "out/a.mkv",
         12.5,
         false},
        {{"--seconds", "30", "--capture", "x.mkv"}, RunMode::capture, full, 0, false, 0, "x.mkv", 30.0, false},
        {{"--capture=x.WAV", "--se=.5", "-q"}, RunMode::capture, full, 0, false, 0, "x.WAV", 0.5, true},
        {{"--capture", "x.wav", "--seconds", "7."}, RunMode::capture, full, 0, false, 0, "x.wav", 7.0, false},
        {{"--capture", "x.wav", "--seconds", "010"}, RunMode::capture, full, 0, false, 0, "x.wav", 10.0, false},
        {{"--capture", "x.wav", "--seconds", "24000"}, RunMode::capture, full, 0, false, 0, "x.wav", 24000.0, false},
        {{"--capture", "x.mkv", "--seconds", "86400"}, RunMode::capture, full, 0, false, 0, "x.mkv", 86400.0, false},
        {{"--capture", "--x.mp4"}, RunMode::capture, full, 0, false, 0, "--x.mp4", 0.0, false},   // a name, taken whole
        {{"--help"}, RunMode::help, full, 0, false, 0, "", 0.0, false},
        {{"-h"}, RunMode::help, full, 0, false, 0, "", 0.0, false},
        {{"--he"}, RunMode::help, full, 0, false, 0, "", 0.0, false},
        {{"--version"}, RunMode::version, full, 0, false, 0, "", 0.0, false},
        {{"-V"}, RunMode::version, full, 0, false, 0, "", 0.0, false},
        {{"--windowed", "--help", "--bogus"}, RunMode::help, window, 0, false, 0, "", 0.0, false},   // help wins
        {{"extra", "--help"}, RunMode::help, full, 0, false, 0, "", 0.0, false},
        {{"--scale", "0", "--version"}, RunMode::version, full, 0, false, 0, "", 0.0, false},
    };
    // The joined arguments only name the case in failure messages.
    for (const Accepted& c : cases) {
        std::string line;
        for (const char* arg : c.args)
            line += std::string(arg) + " ";
        const ParsedCommandLine parsed = parse(c.args);
        // ASSERT leaves the whole test at the first refused line, because the field checks after
        // it would compare against options that were never filled.
        ASSERT_TRUE(parsed.ok) << line << ": " << parsed.error;
        EXPECT_EQ(parsed.options.mode, c.mode) << line;
        EXPECT_EQ(parsed.options.screen, c.screen) << line;
        EXPECT_EQ(parsed.options.quiet, c.quiet) << line;
        EXPECT_EQ(parsed.options.scale, c.scale) << line;
        EXPECT_EQ(parsed.options.mute, c.mute) << line;
        EXPECT_EQ(parsed.options.startOrder, c.startOrder) << line;
        EXPECT_EQ(parsed.options.file, c.file) << line;
        EXPECT_DOUBLE_EQ(parsed.options.seconds, c.seconds) << line;
    }
}

// One line the parser must refuse; reason is matched as a substring, so a short reason such as
// "--capture" accepts any error that mentions the option.
struct Refused {
    std::vector<const char*> args;
    const char* reason;   // a part of the error text
};

TEST(CommandLine, RefusesBadValuesUnknownOptionsAndConflicts)
{
    // The last row shows that only the first mistake is reported: "--bogus" is named, not the
    // "--scale" that lacks a value after it. The --seconds rows accept only plain unsigned
    // decimals, such as "7.", ".5" and "010", and refuse signs, exponents, hexadecimal, nan and
    // inf.
    const Refused cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=3"}, "unknown option '--bogus'"},
        {{"-w"}, "unknown option '-w'"},
        {{"-qx"}, "unknown option '-x'"},
        {{"--Windowed"}, "unknown option"},
        {{"show"}, "unexpected argument 'show'"},
        {{"--", "--mute"}, "unexpected argument '--mute'"},
        {{"--s", "2"}, "option '--s' is ambiguous: --scale, --start, --seconds"},
        {{"--f"}, "option '--f' is ambiguous: --fullscreen, --fill"},
        {{"--mute=yes"}, "--mute takes no value"},
        {{"--fill=1"}, "--fill takes no value"},
        {{"--scale"}, "--scale needs a value"},
        {{"--windowed", "--scale", "0"}, "not '0'"},
        {{"--windowed", "--scale", "9"}, "not '9'"},
        {{"--windowed", "--scale", "-1"}, "not '-1'"},
        {{"--windowed", "--scale", "2x"}, "not '2x'"},
        {{"--windowed", "--scale", "1.5"}, "not '1.5'"},
        {{"--windowed", "--scale", ""}, "not ''"},
        {{"--windowed", "--scale="}, "not ''"},
        {{"--windowed", "--scale", " 2"}, "not ' 2'"},
        {{"--windowed", "--scale", "99999999999999999999"}, "--scale takes"},   // overflows long
        // Caught: a scale without a window was accepted and did nothing.
        {{"--scale", "2"}, "--scale sizes a window or a capture"},
        {{"--fullscreen", "--scale", "3"}, "--scale sizes a window or a capture"},
        {{"--fill", "--scale", "1"}, "--scale sizes a window or a capture"},
        {{"--start"}, "--start needs a value"},
        {{"--start", "-1"}, "not '-1'"},
        {{"--start", "256"}, "not '256'"},
        {{"--start", "ten"}, "not 'ten'"},
        {{"--capture"}, "--capture needs a value"},
        {{"--capture", ""}, "--capture needs a file name"},
        // Caught: a name the capture cannot write was refused only by the
        // capture, without the usage.
        {{"--capture", "show.avi"}, "--capture takes a file name ending in .wav, .mp4 or .mkv, not 'show.avi'"},
        {{"--capture", "show"}, "ending in .wav, .mp4 or .mkv"},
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
        {{"--fill", "--windowed"}, "exclude each other"},
        {{"--fullscreen", "--fill"}, "exclude each other"},
        {{"--capture", "a.mkv", "--windowed"}, "--capture"},
        {{"--fullscreen", "--capture", "a.mkv"}, "--capture"},
        {{"--capture", "a.mkv", "--fill"}, "--capture"},
        {{"--capture", "a.mkv", "--mute"}, "--capture"},
        {{"--seconds", "10"}, "--seconds needs --capture"},
        // Caught: refused by the capture, after the command line was taken,
        // without the usage.
        {{"--capture", "a.wav", "--seconds", "24000.5"}, "--seconds for a .wav capture is at most 24000"},
        // The first mistake is the one told.
        {{"--bogus", "--scale"}, "unknown option '--bogus'"},
    };
    // Each argument is quoted here so that empty values and values starting with a blank, like ""
    // and " 2", show in the failure message.
    for (const Refused& c : cases) {
        std::string line;
        for (const char* arg : c.args)
            line += std::string("'") + arg + "' ";
        const ParsedCommandLine parsed = parse(c.args);
        EXPECT_FALSE(parsed.ok) << line;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << line << ": " << parsed.error;
    }
}

// Runs of blanks and line breaks as one space: the usage wraps long forms.
std::string oneLine(const std::string& text)
{
    // A blank is only a space or a line break, so a tab is kept as it is. Leading blanks are
    // dropped and a trailing run becomes one space: "a \n  b\n" becomes "a b ".
    std::string flat;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank)
            flat += c;
        else if (!flat.empty() && flat.back() != ' ')
            flat += ' ';
    }
    return flat;
}

void expectLinesWithin80Columns(const std::string& text)
{
    // Each line is measured without its line break. Text that does not end in '\n' stops the check
    // at its last line, and empty text passes.
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        const size_t lineEnd = text.find('\n', lineStart);
        ASSERT_NE(lineEnd, std::string::npos) << "the text must end with a line break";
        EXPECT_LE(lineEnd - lineStart, 80u) << text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
    }
}

TEST(CommandLine, HelpNamesEveryOptionOfTheTable)
{
    // With 44 the help lists the orders 0 to 43, as the test after this one checks.
    const std::string help = helpText(44);
    ASSERT_GT(optionHelpCount, 0u);
    for (size_t i = 0; i < optionHelpCount; ++i) {
        const OptionHelp& option = optionHelp[i];
        // Builds the entry as the help writes it, "--name ARG" or "-L, --name ARG"; the two
        // leading spaces and one trailing space make the search match the whole entry rather than
        // part of a longer one.
        std::string form = std::string(option.name) + (*option.argument ? std::string(" ") + option.argument : "");
        if (option.shortName)
            form = std::string("-") + option.shortName + ", " + form;
        EXPECT_NE(help.find("  " + form + " "), std::string::npos) << form;
        // Every option the help lists is one the parser knows, by both names.
        std::vector<const char*> args{option.name};
        // The parse may still fail for other reasons, for example "--scale" alone needs a value;
        // only an "unknown option" error counts against the table.
        EXPECT_EQ(parse(args).error.find("unknown option"), std::string::npos) << option.name;
        if (option.shortName) {
            const std::string letter = std::string("-") + option.shortName;
            EXPECT_EQ(parse({letter.c_str()}).error.find("unknown option"), std::string::npos) << letter;
        }
    }
    const std::string usage = usageText();
    // rfind from position 0 is a prefix test: the help must begin with the complete usage text.
    EXPECT_EQ(help.rfind(usage, 0), 0u) << "the help starts with the usage";
    for (size_t i = 0; i < usageSynopsisCount; ++i)
        EXPECT_NE(oneLine(usage).find(usageSynopsis[i]), std::string::npos) << usageSynopsis[i];
    expectLinesWithin80Columns(usage);
    expectLinesWithin80Columns(help);
}

// Caught: --help said the orders ran from 0 to 255, named no scene's order
// and no capture file type.
TEST(CommandLine, HelpGivesTheSongsOrdersTheScenesAndTheFileTypes)
{
    const std::string help = oneLine(helpText(44));
    for (const char* expected :
         {"Song orders for --start: 0 to 43.", "the feedback zoom at 11", "the plasma curtain at 19",
          "the end scroller at 24", ".mp4 H.264 and AAC", ".mkv lossless FFV1 and FLAC", ".wav the music alone"})
        EXPECT_NE(help.find(expected), std::string::npos) << expected;
    // With 0 the help cannot name a last order and falls back to "the song's last".
    const std::string unread = oneLine(helpText(0));
    EXPECT_NE(unread.find("Song orders for --start: 0 to the song's last."), std::string::npos) << unread;
}

}   // namespace
