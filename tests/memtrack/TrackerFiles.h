#pragma once
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The tracker's two files in the test's working directory.
inline const char* const memoryLog = "memory.log";
inline const char* const leakReport = "memleaks.log";

inline bool fileExists(const char* name)
{
    return std::ifstream(name).good();
}

inline std::string readFile(const char* name)
{
    std::ifstream file(name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The file's lines, each of which must end in "\r\n"; a missing ending
// shows up as a last line starting with "<unterminated>".
inline std::vector<std::string> readLines(const char* name)
{
    const std::string text = readFile(name);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size())
        lines.push_back("<unterminated>" + text.substr(start));
    return lines;
}

inline void removeTrackerFiles()
{
    std::remove(memoryLog);
    std::remove(leakReport);
}

inline void writeFile(const char* name, const std::string& content)
{
    std::ofstream(name, std::ios::binary) << content;
}
