/*
 * Parses the lead-sheet notation into row-timed events. Each string is split on whitespace, and
 * walk() tracks the running row, checks bar lines and carries a missing length over from the
 * previous token. It then passes each token to a callback that builds either NoteEvents or Chords.
 * Every malformed token throws std::invalid_argument through fail().
 */
#include "tools/music/NoteText.h"

#include <sstream>
#include <stdexcept>

namespace {

struct Token {
    std::string symbol;
    int rows;   // 0 when the token gave no length
};

[[noreturn]] void fail(const std::string& what, const std::string& token)
{
    throw std::invalid_argument(what + ": '" + token + "'");
}

// "C5:4" gives {"C5", 4} and "C5" gives {"C5", 0}. "C5:4x", "C5:0" and "C5:" all throw, because
// any trailing characters or a length that is not positive counts as bad.
Token splitToken(const std::string& token)
{
    size_t colon = token.find(':');
    if (colon == std::string::npos)
        return {token, 0};
    int rows = 0;
    try {
        size_t used = 0;
        rows = std::stoi(token.substr(colon + 1), &used);
        if (used != token.size() - colon - 1)
            rows = 0;
    } catch (const std::exception&) {
        rows = 0;
    }
    if (rows <= 0)
        fail("bad length", token);
    return {token.substr(0, colon), rows};
}

// Reads the letter and accidental at `at`; returns the pitch class and
// advances `at`, or -1 when there is no note letter.
int readPitchClass(const std::string& text, size_t& at)
{
    // These are semitones above C, indexed by letter minus 'A'.
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7};   // A..G
    if (at >= text.size() || text[at] < 'A' || text[at] > 'G')
        return -1;
    int pc = letters[text[at] - 'A'];
    ++at;
    if (at < text.size() && text[at] == '#') {
        ++pc;
        ++at;
    } else if (at < text.size() && text[at] == 'b') {
        --pc;
        ++at;
    }
    // Adding 12 before the modulo wraps Cb to 11 and B# to 0.
    return (pc + 12) % 12;
}

// Walks the tokens of `text`, checking bar lines, and hands each timed
// token with its start row to `visit`.
template <typename Visit>
void walk(const std::string& text, int startRow, int barRows, Visit visit)
{
    std::istringstream words(text);
    std::string word;
    int row = startRow;
    int lastRows = 0;
    while (words >> word) {
        if (word == "|") {
            // The check uses the absolute row, so startRow must itself fall on a bar line. A
            // barRows of 0 or less turns the check off.
            if (barRows > 0 && row % barRows != 0)
                fail("bar line off the bar at row " + std::to_string(row), text.substr(0, 40));
            continue;
        }
        Token token = splitToken(word);
        if (token.rows == 0)
            token.rows = lastRows;
        if (token.rows == 0)
            fail("first token without a length", word);
        visit(token, row, word);
        row += token.rows;
        lastRows = token.rows;
    }
}

// Names must match exactly, and "" is the major triad. The tones are semitones above the root, and
// add9's 14 lies above the octave.
std::vector<int> qualityTones(const std::string& quality, const std::string& token)
{
    static const struct {
        const char* name;
        std::vector<int> tones;
    } qualities[] = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},    {"7", {0, 4, 7, 10}}, {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},   {"sus4", {0, 5, 7}}, {"sus2", {0, 2, 7}},  {"7sus4", {0, 5, 7, 10}},
        {"add9", {0, 4, 7, 14}}, {"dim", {0, 3, 6}},  {"6", {0, 4, 7, 9}},  {"m6", {0, 3, 7, 9}},
    };
    for (const auto& q : qualities)
        if (quality == q.name)
            return q.tones;
    fail("unknown chord quality", token);
}

}   // namespace

int parsePitch(const std::string& name)
{
    size_t at = 0;
    int pc = readPitchClass(name, at);
    // The octave must be one digit right after the letter and accidental, so "C10" and "C-1" are
    // rejected.
    if (pc < 0 || at + 1 != name.size() || name[at] < '0' || name[at] > '9')
        fail("bad pitch", name);
    int octave = name[at] - '0';
    // Cb and B# belong to the neighbouring octave.
    if (name[1] == 'b' && name[0] == 'C')
        --octave;
    if (name[1] == '#' && name[0] == 'B')
        ++octave;
    // C4 gives 5*12+0 = 60, the MIDI numbering.
    return (octave + 1) * 12 + pc;
}

std::vector<NoteEvent> parseMelody(const std::string& text, int startRow, int barRows)
{
    std::vector<NoteEvent> events;
    walk(text, startRow, barRows, [&](const Token& token, int row, const std::string& word) {
        if (token.symbol == "=") {
            if (events.empty())
                fail("hold without a note before it", word);
            // A hold lengthens whatever came last, a rest included, and makes no event of its own.
            events.back().rows += token.rows;
        } else if (token.symbol == "-") {
            events.push_back({row, token.rows, NoteEvent::Rest});
        } else {
            events.push_back({row, token.rows, parsePitch(token.symbol)});
        }
    });
    return events;
}

std::vector<Chord> parseChords(const std::string& text, int startRow, int barRows)
{
    std::vector<Chord> chords;
    walk(text, startRow, barRows, [&](const Token& token, int row, const std::string& word) {
        // "G/D" splits into the symbol "G" and the bass "D", giving root 7, bass 2 and tones
        // {0,4,7}.
        std::string symbol = token.symbol;
        std::string bassName;
        size_t slash = symbol.find('/');
        if (slash != std::string::npos) {
            bassName = symbol.substr(slash + 1);
            symbol = symbol.substr(0, slash);
        }
        size_t at = 0;
        int root = readPitchClass(symbol, at);
        if (root < 0)
            fail("chord without a root", word);
        // The bass defaults to the root when there is no slash.
        Chord chord{row, token.rows, root, root, qualityTones(symbol.substr(at), word)};
        if (!bassName.empty()) {
            size_t bassAt = 0;
            chord.bass = readPitchClass(bassName, bassAt);
            // The bass must be a bare pitch class, so "G/D3" fails.
            if (chord.bass < 0 || bassAt != bassName.size())
                fail("bad bass note", word);
        }
        chords.push_back(chord);
    });
    return chords;
}
