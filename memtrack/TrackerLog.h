#pragma once

// Appends one formatted line, ended by "\r\n", to "memory.log" in the working
// directory; the file is opened and closed for every line. Lines longer than
// 2047 characters are cut there. A file that cannot be opened, or that is not
// a regular file of one name (a link, a folder), drops the line.
// Addresses are written through AddressText, never through %p.
namespace memtrack {

constexpr const char* trackerLogName = "memory.log";
constexpr int logLineSize = 2048;

extern bool clearLogAtStart;   // "memory.log" not yet removed

void trackerLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Removes "memory.log" once, if clearLogAtStart is still on, and only when it
// is a regular file. The program calls it once it knows it will show or
// capture the show: a --help or a mistyped option removes nothing.
void clearLogIfDue();

}   // namespace memtrack
