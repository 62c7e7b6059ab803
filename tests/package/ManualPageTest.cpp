// The manual page against the usage table that --help prints: the same
// options with the same arguments, the same command forms, the same version.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program/CommandLine.h"

namespace {

std::vector<std::string> manualPageLines()
{
    std::ifstream file(YULEMARK_MAN_PAGE);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The lines of one section, from its .SH heading to the next.
std::vector<std::string> section(const std::vector<std::string>& page, const std::string& name)
{
    std::vector<std::string> lines;
    bool inside = false;
    for (const std::string& line : page) {
        if (line.rfind(".SH", 0) == 0) {
            inside = line == ".SH " + name;
            continue;
        }
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

// Roff source to plain words: "\-" is a hyphen, font requests and quotes go.
std::string plain(std::string text)
{
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(^\.[A-Z]+ ?)"), "");
    text = std::regex_replace(text, std::regex(R"(")"), "");
    return text;
}

// One option as the manual page's tag line names it: "--quiet" with its
// letter "-q" and no argument, "--scale" with "N".
struct Described {
    std::string argument;
    std::string letter;   // "-q", or "" when the tag names none
};

// Every option described under OPTIONS: the tag line after each .TP, read
// as "[-L, ]--name [ARGUMENT]".
std::map<std::string, Described> describedOptions(const std::vector<std::string>& page)
{
    std::map<std::string, Described> options;
    const std::vector<std::string> lines = section(page, "OPTIONS");
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != ".TP")
            continue;
        std::istringstream tag(plain(lines[i + 1]));
        std::string name, letter, argument;
        for (std::string word; tag >> word;) {
            if (word == ",")
                continue;
            if (!word.empty() && word.back() == ',')
                word.pop_back();
            if (word.rfind("--", 0) == 0) {
                name = word;
            } else if (word.size() == 2 && word[0] == '-') {
                letter = word;
            } else if (!name.empty() && argument.empty()) {
                argument = word;
            }
        }
        options[name] = Described{argument, letter};
    }
    return options;
}

// The option words ("--scale", "N", "|", ...) of one text, in order.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(std::regex_replace(text, std::regex(R"([\[\]])"), " "));
    for (std::string word; in >> word;)
        result.push_back(word);
    return result;
}

}   // namespace

TEST(ManualPage, describesExactlyTheOptionsOfTheUsageTable)
{
    const std::map<std::string, Described> described = describedOptions(manualPageLines());
    ASSERT_FALSE(described.empty()) << "no options found in " << YULEMARK_MAN_PAGE;
    std::set<std::string> inTable;
    for (size_t i = 0; i < optionHelpCount; ++i) {
        const OptionHelp& option = optionHelp[i];
        inTable.insert(option.name);
        const auto found = described.find(option.name);
        if (found == described.end()) {
            ADD_FAILURE() << option.name << " is not described in the manual page";
            continue;
        }
        EXPECT_EQ(found->second.argument, option.argument) << "argument of " << option.name;
        const std::string letter = option.shortName ? std::string("-") + option.shortName : "";
        EXPECT_EQ(found->second.letter, letter) << "short form of " << option.name;
    }
    for (const auto& option : described) {
        EXPECT_TRUE(inTable.count(option.first)) << option.first << " is described but the program has no such option";
    }
}

TEST(ManualPage, synopsisHasTheCommandFormsOfTheUsage)
{
    const std::vector<std::string> synopsis = section(manualPageLines(), "SYNOPSIS");
    // Each command form starts with .SY and ends with .YS; its words are
    // spread over the lines between.
    std::vector<std::vector<std::string>> forms;
    for (const std::string& line : synopsis) {
        if (line.rfind(".SY", 0) == 0)
            forms.emplace_back();
        if (forms.empty() || line == ".YS")
            continue;
        for (const std::string& word : words(plain(line)))
            forms.back().push_back(word);
    }
    ASSERT_EQ(forms.size(), usageSynopsisCount);
    for (size_t i = 0; i < usageSynopsisCount; ++i) {
        EXPECT_EQ(forms[i], words(usageSynopsis[i])) << "command form " << i;
    }
}

TEST(ManualPage, titleCarriesTheProgramsVersion)
{
    const std::vector<std::string> page = manualPageLines();
    ASSERT_FALSE(page.empty());
    const std::string expected = "\"yulemark " YULEMARK_VERSION "\"";
    std::string title;
    for (const std::string& line : page) {
        if (line.rfind(".TH ", 0) == 0)
            title = line;
    }
    EXPECT_NE(title.find(expected), std::string::npos) << title;
}
