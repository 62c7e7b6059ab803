/*
 * Builds the usage and help texts from the tables below, wrapping them to a fixed width, and turns
 * argv into a ParsedCommandLine. Parser copies the argument pointers, lets getopt_long read every
 * option and records only the first mistake. After that, --help or --version overrides everything,
 * errors included; otherwise the options' combinations are checked. The refusal helpers print a
 * reason followed by the usage text and return the usage exit status.
 */
#include "program/CommandLine.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "capture/CaptureFormat.h"
#include "media/Error.h"
#include "show/Timeline.h"

// Each form is wrapped by usageText, and wordEnd keeps a bracketed group such as "[--scale N]" on
// one line.
const char* const usageSynopsis[] = {
    "yulemark [--fullscreen | --fill | --windowed] [--scale N] [--mute] [--start ORDER] [--quiet]",
    "yulemark --capture FILE [--seconds S] [--start ORDER] [--scale N] [--quiet]",
    "yulemark --help | --version",
};
// The count comes from the array's size, so adding a form needs no other change.
const size_t usageSynopsisCount = sizeof usageSynopsis / sizeof usageSynopsis[0];

// Entries print in this order. shortName only shapes the help's left column; parsing takes its
// letters from shortOptions and longOptions, which are separate tables.
const OptionHelp optionHelp[] = {
    {"--fullscreen", 0, "",
     "The whole screen, the picture at the largest whole-pixel scale that fits, centred on black (the default)."},
    {"--fill", 0, "",
     "The whole screen as far as the picture's 4:3 allows: the largest whole-pixel scale, then one smooth step "
     "up to the screen's height, so no pixel is drawn wider than another."},
    {"--windowed", 0, "", "A window of 640x480 times the scale."},
    {"--scale", 0, "N",
     "Whole-pixel scale 1 to 8 of the window (default: the largest that fits the desktop, at most 2) or of the "
     "capture (default 2)."},
    {"--mute", 0, "", "Open no audio device; the music keeps time silently."},
    {"--start", 0, "ORDER", "Start the song at that order and the show at its scene (see below)."},
    {"--capture", 0, "FILE", "Record the show to FILE instead of showing it (file types below)."},
    {"--seconds", 0, "S", "Length of the capture in seconds, a decimal number such as 12.5 (default: the whole show)."},
    {"--quiet", 'q', "",
     "Write only errors, the capture's progress and results: not the diagnostic lines about the pictures."},
    {"--help", 'h', "", "Print this help and exit."},
    {"--version", 'V', "", "Print the version and exit."},
};
const size_t optionHelpCount = sizeof optionHelp / sizeof optionHelp[0];

namespace {

// A left part longer than this column gets two spaces after it instead of padding.
constexpr size_t helpColumn = 22;   // where the option texts start
// A word that would end past this column starts a new line, unless it is the line's first word.
constexpr size_t lineWidth = 79;

// The end of the word that starts at `start`: the next space outside square
// brackets, so that an option and its value ("[--start ORDER]") stay together.
size_t wordEnd(const std::string& all, size_t start)
{
    // depth counts open brackets, so a space inside them does not end the word. From 0 in
    // "[--start ORDER] x" the space at index 9 is skipped and 15 is returned.
    int depth = 0;
    for (size_t i = start; i < all.size(); ++i) {
        if (all[i] == '[')
            ++depth;
        else if (all[i] == ']')
            --depth;
        else if (all[i] == ' ' && depth <= 0)
            return i;
    }
    // No space outside brackets remains, so the word runs to the end of the text.
    return all.size();
}

// Appends words to text from column `column` on (what stands before them
// ends in their separator), breaking lines before lineWidth; continuation
// lines start at column `indent`.
void appendWrapped(std::string& text, size_t column, size_t indent, const std::string& all)
{
    // The first word on a line is always placed, even past lineWidth, so an overlong word cannot
    // loop into empty lines.
    bool wordsOnLine = false;
    size_t start = 0;
    while (start < all.size()) {
        const size_t end = wordEnd(all, start);
        const size_t length = end - start;
        // The 1 counts the separating space. At column 70, a 9-letter word gives 80 > 79, so the
        // line breaks first.
        if (wordsOnLine && column + 1 + length > lineWidth) {
            text += "\n" + std::string(indent, ' ');
            column = indent;
            wordsOnLine = false;
        }
        if (wordsOnLine) {
            text += ' ';
            ++column;
        }
        text.append(all, start, length);
        column += length;
        wordsOnLine = true;
        // Skips the one space that ended the word.
        start = end + 1;
    }
    // Every call ends its text with a line break, which helpText relies on between sections.
    text += '\n';
}

// "  -q, --quiet" or "      --scale N", padded to the text column.
std::string optionColumn(const OptionHelp& option)
{
    // Six spaces are the width of "  -q, ", so long names line up whether or not they have a
    // letter.
    std::string left = option.shortName ? std::string("  -") + option.shortName + ", " : std::string(6, ' ');
    left += option.name;
    if (*option.argument)
        left += std::string(" ") + option.argument;
    // "      --scale N" is 15 characters and is padded to 22. A part of 21 or more keeps two
    // spaces after it, and its text then starts at left.size().
    left.resize(std::max(left.size() + 2, helpColumn), ' ');
    return left;
}

// With 40 orders the range reads "0 to 39". When the song could not be read, it is described in
// words.
std::string songOrdersText(int songOrders)
{
    const std::string range =
        songOrders > 0 ? "0 to " + std::to_string(songOrders - 1) : std::string("0 to the song's last");
    return "Song orders for --start: " + range + ". The opening begins at order 0, the feedback zoom at " +
           std::to_string(firstZoomPosition) + ", the plasma curtain at " + std::to_string(firstPlasmaPosition) +
           " and the end scroller at " + std::to_string(firstScrollerPosition) +
           "; a show started at a scene's order enters it through its transition.";
}

}   // namespace

std::string usageText()
{
    // A long form goes on under its options, past "  yulemark ".
    constexpr size_t formIndent = 11;
    std::string text = "Usage:\n";
    for (size_t i = 0; i < usageSynopsisCount; ++i) {
        text += "  ";
        appendWrapped(text, 2, formIndent, usageSynopsis[i]);
    }
    return text;
}

// Each option's text continues from where its padded left part ends and wraps back to helpColumn.
std::string helpText(int songOrders)
{
    std::string text = usageText() + "\nOptions:\n";
    for (size_t i = 0; i < optionHelpCount; ++i) {
        const std::string left = optionColumn(optionHelp[i]);
        text += left;
        appendWrapped(text, left.size(), helpColumn, optionHelp[i].text);
    }
    text += "\n";
    appendWrapped(text, 0, 0, songOrdersText(songOrders));
    text += "\nCapture files, by the end of their name:\n"
            "  .mp4   H.264 and AAC, for sharing\n"
            "  .mkv   lossless FFV1 and FLAC, the archive copy (large)\n"
            "  .wav   the music alone: 16-bit PCM, 44,100 Hz, stereo\n\n";
    appendWrapped(text, 0, 0,
                  "Escape, the window's close button, Ctrl-C or SIGTERM end the show, also while it loads; "
                  "holding Tab shows the frame rate. Long options may be shortened to any unambiguous start "
                  "(--win) and take their value after a space or '=' (--scale=2).");
    return text;
}

namespace {

// getopt_long's answers for the options without a letter of their own.
enum LongOnly {
    // Starting at 256 keeps these values apart from every option letter; refusalOf uses that bound
    // to recognise a long-only option.
    optFullscreen = 256,
    optFill,
    optWindowed,
    optScale,
    optMute,
    optStart,
    optCapture,
    optSeconds,
};

// quiet, help and version return their letters, so -q and --quiet arrive at readOption as the same
// answer.
const option longOptions[] = {
    {"fullscreen", no_argument, nullptr, optFullscreen},
    {"fill", no_argument, nullptr, optFill},
    {"windowed", no_argument, nullptr, optWindowed},
    {"scale", required_argument, nullptr, optScale},
    {"mute", no_argument, nullptr, optMute},
    {"start", required_argument, nullptr, optStart},
    {"capture", required_argument, nullptr, optCapture},
    {"seconds", required_argument, nullptr, optSeconds},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The leading ':' has a missing value reported as ':' rather than '?'.
constexpr const char* shortOptions = ":hVq";

// The long name is preferred: 'q' gives "--quiet". Values not in the table fall back to "-" plus
// the character.
std::string nameOf(int value)
{
    for (const option* o = longOptions; o->name; ++o) {
        if (o->val == value)
            return std::string("--") + o->name;
    }
    return std::string("-") + static_cast<char>(value);
}

// The long options that start with `typed` (its "--" and any "=value" left out).
std::vector<std::string> longOptionsStartingWith(const std::string& typed)
{
    // This is a prefix comparison over typed.size() characters, so an empty typed matches every
    // long option.
    std::vector<std::string> names;
    for (const option* o = longOptions; o->name; ++o) {
        if (std::strncmp(o->name, typed.c_str(), typed.size()) == 0)
            names.push_back(std::string("--") + o->name);
    }
    return names;
}

// Why getopt_long refused argument `text` ("--bogus", "--s", "--mute=1", "-w").
std::string refusalOf(const char* text, int optionOptopt)
{
    // glibc's getopt_long puts a long option's val into optopt when it is given a value it does
    // not take.
    if (optionOptopt >= optFullscreen)
        return nameOf(optionOptopt) + " takes no value";
    if (optionOptopt != 0)
        return std::string("unknown option '-") + static_cast<char>(optionOptopt) + "'";
    // An unknown or ambiguous long option: the value is cut at '='. "--s=2" becomes "--s", which
    // matches --scale, --start and --seconds.
    std::string typed(text);
    typed = typed.substr(0, typed.find('='));
    const std::vector<std::string> candidates = longOptionsStartingWith(typed.substr(2));
    // No match means unknown; a single match would already have been accepted by getopt_long.
    if (candidates.size() < 2)
        return "unknown option '" + typed + "'";
    std::string list;
    for (const std::string& name : candidates)
        list += (list.empty() ? "" : ", ") + name;
    return "option '" + typed + "' is ambiguous: " + list;
}

// A whole decimal number in [low, high], nothing else in the text.
bool readInteger(const char* text, int low, int high, int& value)
{
    // A leading digit is required, which turns away a sign, spaces and the empty text that strtol
    // would accept.
    if (*text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    // A non-null *end means trailing text, and errno catches a number beyond long. "08" reads as 8
    // in base 10.
    if (errno != 0 || *end != '\0' || number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

// Digits with at most one decimal point among or around them, nothing else:
// no sign, exponent, hexadecimal ("0x10", which strtod reads as 16), "inf"
// or "nan".
bool isPlainDecimal(const char* text)
{
    // "12.5", ".5" and "5." pass; "." (no digits) and "1.2.3" (a second point) do not.
    bool digits = false;
    bool point = false;
    for (const char* c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9')
            digits = true;
        else if (*c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// A plain decimal number in (0, high].
bool readSeconds(const char* text, double high, double& value)
{
    if (!isPlainDecimal(text))
        return false;
    errno = 0;
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    // "0" and "0.0" pass isPlainDecimal and are turned away here by the lower bound.
    if (errno != 0 || *end != '\0' || !std::isfinite(number) || number <= 0.0 || number > high)
        return false;
    value = number;
    return true;
}

class Parser {
public:
    // The null pointed at by argv[argc] is restored at the end of the copy, as getopt_long
    // expects.
    Parser(int argc, const char* const argv[]) : arguments_(argv, argv + argc)
    {
        // getopt_long moves the operands after the options; it reorders this
        // copy of the pointers, never the caller's array or its strings.
        arguments_.push_back(nullptr);
    }

    ParsedCommandLine run()
    {
        readAll();
        if (helpAsked_ || versionAsked_) {
            // Help wins when both are asked for, and any earlier mistake is dropped.
            result_.options.mode = helpAsked_ ? RunMode::help : RunMode::version;
            result_.error.clear();
        } else if (result_.error.empty()) {
            // Combinations are checked only when every option was valid on its own.
            checkCombinations();
        }
        result_.ok = result_.error.empty();
        return result_;
    }

private:
    std::vector<const char*> arguments_;
    ParsedCommandLine result_;
    bool helpAsked_ = false;
    bool versionAsked_ = false;
    int screenUsesAsked_ = 0;   // one bit per ScreenUse named
    bool scaleAsked_ = false;
    bool secondsAsked_ = false;
    // This stays Mp4 unless a valid file name was read, so the WAV limit applies only to an
    // accepted .wav name.
    CaptureFormat captureFormat_ = CaptureFormat::Mp4;   // of the file named, when one was

    // Only the first mistake is told; reading goes on, for --help or --version.
    void fail(const std::string& why)
    {
        if (result_.error.empty())
            result_.error = why;
    }

    void readAll()
    {
        // The trailing null is not counted as an argument.
        const int count = static_cast<int>(arguments_.size()) - 1;
        // getopt_long's argv parameter is not const; it permutes only this copy of the pointers.
        char* const* argv = const_cast<char* const*>(arguments_.data());
        optind = 0;   // glibc: start afresh, whatever an earlier parse left
        opterr = 0;   // every message is the program's own
        for (;;) {
            const int answer = getopt_long(count, argv, shortOptions, longOptions, nullptr);
            if (answer == -1)
                break;
            // '?' covers an unknown, ambiguous or unwanted-value option. argv[optind - 1] is taken
            // as its text.
            if (answer == '?')
                fail(refusalOf(argv[optind - 1], optopt));
            else if (answer == ':')
                fail(nameOf(optopt) + " needs a value");
            else
                readOption(answer, optarg);
        }
        // getopt_long has moved the operands to the end, so optind indexes the first one, and only
        // that one is named.
        if (optind < count)
            fail(std::string("unexpected argument '") + argv[optind] + "'");
    }

    void askScreen(ScreenUse use)
    {
        // The bits let checkCombinations refuse two different uses while allowing the same one
        // repeated; screen keeps the last one named.
        screenUsesAsked_ |= 1 << static_cast<int>(use);
        result_.options.screen = use;
    }

    void readOption(int answer, const char* value)
    {
        Options& options = result_.options;
        switch (answer) {
        case 'h': helpAsked_ = true; break;
        case 'V': versionAsked_ = true; break;
        case 'q': options.quiet = true; break;
        case optFullscreen: askScreen(ScreenUse::fullscreen); break;
        case optFill: askScreen(ScreenUse::fill); break;
        case optWindowed: askScreen(ScreenUse::window); break;
        case optMute: options.mute = true; break;
        case optScale:
            scaleAsked_ = true;
            // readInteger writes nothing on failure, so scale keeps its earlier value.
            if (!readInteger(value, 1, maxScale, options.scale))
                fail(std::string("--scale takes a whole number from 1 to 8, not '") + value + "'");
            break;
        case optStart:
            if (!readInteger(value, 0, maxStartOrder, options.startOrder))
                fail(std::string("--start takes an order from 0 to 255, not '") + value + "'");
            break;
        case optCapture: readCaptureFile(value); break;
        case optSeconds:
            secondsAsked_ = true;
            if (!readSeconds(value, maxSeconds, options.seconds))
                fail(std::string("--seconds takes a decimal number of seconds above 0 and at most 86400, not '") +
                     value + "'");
            break;
        }
    }

    void readCaptureFile(const char* value)
    {
        // The mode is set before the name is checked.
        result_.options.mode = RunMode::capture;
        if (*value == '\0')
            fail("--capture needs a file name");
        else if (!captureFormatFor(value, captureFormat_))
            fail(std::string("--capture takes a file name ending in ") + captureExtensions() + ", not '" + value + "'");
        else
            result_.options.file = value;
    }

    void checkCombinations()
    {
        const Options& options = result_.options;
        // x & (x - 1) clears the lowest set bit, so the result is zero only for zero or one bit.
        // Fullscreen plus window gives 0b101 & 0b100 = 0b100, which is refused.
        const bool oneScreenUse = (screenUsesAsked_ & (screenUsesAsked_ - 1)) == 0;
        if (!oneScreenUse)
            fail("--fullscreen, --fill and --windowed exclude each other");
        else if (options.mode == RunMode::capture && (screenUsesAsked_ != 0 || options.mute))
            fail("--capture shows nothing and plays nothing: it takes no --fullscreen, --fill, --windowed or --mute");
        else if (secondsAsked_ && options.mode != RunMode::capture)
            fail("--seconds needs --capture");
        else if (captureFormat_ == CaptureFormat::Wav && options.seconds > longestWavSeconds)
            fail("--seconds for a .wav capture is at most 24000: a WAV file holds 4 GB");
        else if (scaleAsked_ && options.mode == RunMode::show && options.screen != ScreenUse::window)
            fail("--scale sizes a window or a capture: add --windowed (the whole screen always takes the largest "
                 "whole scale that fits)");
    }
};

}   // namespace

// A fresh Parser per call keeps no state across parses; optind is reset inside readAll.
ParsedCommandLine parseCommandLine(int argc, const char* const argv[])
{
    return Parser(argc, argv).run();
}

int refuseUsage(const std::string& reason)
{
    // The output is the reason, a blank line, then the command forms, all on standard error.
    fprintf(stderr, "%s%s\n\n%s", messagePrefix(), reason.c_str(), usageText().c_str());
    return exitUsage;
}

// lastOrder comes from the loaded song, which is why this refusal is separate from the parser's 0
// to 255 bound.
int refuseStartPastTheSong(int lastOrder, int startOrder)
{
    return refuseUsage("--start takes an order from 0 to " + std::to_string(lastOrder) + " (the song's last), not '" +
                       std::to_string(startOrder) + "'");
}
