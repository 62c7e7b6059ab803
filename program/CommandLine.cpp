#include "program/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

const char* const usageSynopsis[] = {
    "yulemark [--fullscreen | --windowed] [--scale N] [--mute] [--start ORDER]",
    "yulemark --capture FILE [--seconds S] [--start ORDER] [--scale N]",
    "yulemark --help | --version",
};
const size_t usageSynopsisCount = sizeof usageSynopsis / sizeof usageSynopsis[0];

const OptionHelp optionHelp[] = {
    {"--fullscreen", "", "Fill the screen, the picture scaled to fit with black bars (the default)."},
    {"--windowed", "", "Show the picture in a window of 640x480 times the scale."},
    {"--scale", "N", "Whole-pixel scale 1 to 8 of the window or the capture (default: the largest "
                     "that fits the desktop, at most 2 for a window)."},
    {"--mute", "", "Open no audio device; the music keeps time silently."},
    {"--start", "ORDER", "Start the song at that order and the show at its scene."},
    {"--capture", "FILE", "Record the show to FILE instead of showing it."},
    {"--seconds", "S", "Length of the capture in seconds, a decimal number such as 12.5."},
    {"--help", "", "Print this help and exit."},
    {"--version", "", "Print the version and exit."},
};
const size_t optionHelpCount = sizeof optionHelp / sizeof optionHelp[0];

namespace {

constexpr size_t helpColumn = 20;   // where the option texts start
constexpr size_t lineWidth = 79;

// Appends words to text, breaking lines before lineWidth; continuation lines
// start at column `indent`.
void appendWrapped(std::string& text, size_t column, size_t indent, const char* words)
{
    const std::string all(words);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(' ', start);
        if (end == std::string::npos)
            end = all.size();
        const size_t length = end - start;
        if (column > indent && column + 1 + length > lineWidth) {
            text += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            text += ' ';
            ++column;
        }
        text.append(all, start, length);
        column += length;
        start = end + 1;
    }
    text += '\n';
}

}  // namespace

std::string usageText()
{
    std::string text;
    text += "Usage:\n";
    for (size_t i = 0; i < usageSynopsisCount; ++i)
        text += std::string("  ") + usageSynopsis[i] + "\n";
    text += "\n";
    for (size_t i = 0; i < optionHelpCount; ++i) {
        const OptionHelp& option = optionHelp[i];
        std::string left = std::string("  ") + option.name;
        if (*option.argument)
            left += std::string(" ") + option.argument;
        left.resize(std::max(left.size() + 2, helpColumn), ' ');
        text += left;
        appendWrapped(text, left.size(), helpColumn, option.text);
    }
    text += "\n";
    appendWrapped(text, 0, 0,
                  "Escape, the window's close button, Ctrl-C or SIGTERM end the show; "
                  "holding Tab shows the frame rate.");
    return text;
}

namespace {

// A whole decimal number in [low, high], nothing else in the text.
bool readInteger(const char* text, int low, int high, int& value)
{
    if (*text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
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
    if (errno != 0 || *end != '\0' || !std::isfinite(number) || number <= 0.0 || number > high)
        return false;
    value = number;
    return true;
}

class Parser {
public:
    Parser(int argc, const char* const argv[]) : argc_(argc), argv_(argv) {}

    ParsedCommandLine run()
    {
        if (const RunMode* early = informationAsked()) {
            result_.options.mode = *early;
            result_.ok = true;
            return result_;
        }
        for (index_ = 1; index_ < argc_ && result_.error.empty(); ++index_)
            readOption(argv_[index_]);
        if (result_.error.empty())
            checkCombinations();
        result_.ok = result_.error.empty();
        return result_;
    }

private:
    int argc_;
    const char* const* argv_;
    int index_ = 1;
    ParsedCommandLine result_;
    bool fullscreenAsked_ = false;
    bool windowedAsked_ = false;
    bool secondsAsked_ = false;

    const RunMode* informationAsked() const
    {
        static const RunMode help = RunMode::help;
        static const RunMode version = RunMode::version;
        for (int i = 1; i < argc_; ++i) {
            if (std::strcmp(argv_[i], "--help") == 0)
                return &help;
            if (std::strcmp(argv_[i], "--version") == 0)
                return &version;
        }
        return nullptr;
    }

    void fail(const std::string& why) { result_.error = why; }

    // The value after option `name`, or null (and the error set) when missing.
    const char* value(const char* name)
    {
        if (index_ + 1 >= argc_) {
            fail(std::string(name) + " needs a value");
            return nullptr;
        }
        return argv_[++index_];
    }

    void readOption(const char* arg)
    {
        Options& options = result_.options;
        if (std::strcmp(arg, "--fullscreen") == 0) {
            fullscreenAsked_ = true;
        } else if (std::strcmp(arg, "--windowed") == 0) {
            windowedAsked_ = true;
            options.windowed = true;
        } else if (std::strcmp(arg, "--mute") == 0) {
            options.mute = true;
        } else if (std::strcmp(arg, "--scale") == 0) {
            const char* text = value(arg);
            if (text && !readInteger(text, 1, maxScale, options.scale))
                fail(std::string("--scale takes a whole number from 1 to 8, not '") + text + "'");
        } else if (std::strcmp(arg, "--start") == 0) {
            const char* text = value(arg);
            if (text && !readInteger(text, 0, maxStartOrder, options.startOrder))
                fail(std::string("--start takes an order from 0 to 255, not '") + text + "'");
        } else if (std::strcmp(arg, "--capture") == 0) {
            const char* text = value(arg);
            if (text && *text == '\0')
                fail("--capture needs a file name");
            else if (text)
                options.file = text;
            options.mode = RunMode::capture;
        } else if (std::strcmp(arg, "--seconds") == 0) {
            const char* text = value(arg);
            secondsAsked_ = true;
            if (text && !readSeconds(text, maxSeconds, options.seconds))
                fail(std::string("--seconds takes a decimal number of seconds above 0 and at most 86400, not '") +
                     text + "'");
        } else {
            fail(std::string(arg[0] == '-' ? "unknown option '" : "unexpected argument '") + arg + "'");
        }
    }

    void checkCombinations()
    {
        const Options& options = result_.options;
        if (fullscreenAsked_ && windowedAsked_)
            fail("--fullscreen and --windowed exclude each other");
        else if (options.mode == RunMode::capture && (fullscreenAsked_ || windowedAsked_ || options.mute))
            fail("--capture shows nothing and plays nothing: it takes no --fullscreen, --windowed or --mute");
        else if (secondsAsked_ && options.mode != RunMode::capture)
            fail("--seconds needs --capture");
    }
};

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const argv[])
{
    return Parser(argc, argv).run();
}
