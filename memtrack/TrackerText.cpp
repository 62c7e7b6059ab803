/*
 * Formats owner, file-name and size texts for the logs into static buffers.
 */
#include "memtrack/TrackerText.h"
#include <cstdio>
#include <cstring>

namespace memtrack {

const char* formatOwner(const char* file, unsigned line, const char* function)
{
    static char owner[ownerBufferSize];
    std::snprintf(owner, sizeof owner, "%s(%05u)::%s", baseFileName(file ? file : "??"), line,
                  function ? function : "??");
    return owner;
}

const char* baseFileName(const char* path)
{
    // Backslash is tried first, so Windows-style paths also give their base name.
    const char* separator = std::strrchr(path, '\\');
    if (!separator)
        separator = std::strrchr(path, '/');
    return separator ? separator + 1 : path;
}

const char* formatSize(uint32_t size)
{
    static char text[40];
    // Both limits are strict. Exactly 1048576 shows as "1,048,576 ( 1024.00K)", and exactly 1024
    // shows as bytes.
    if (size > 1048576) {
        std::snprintf(text, sizeof text, "%10s (%7.2fM)", groupDigits(size), size / 1048576.0);
    } else if (size > 1024) {
        std::snprintf(text, sizeof text, "%10s (%7.2fK)", groupDigits(size), size / 1024.0);
    } else {
        std::snprintf(text, sizeof text, "%10s bytes     ", groupDigits(size));
    }
    return text;
}

const char* groupDigits(uint32_t number)
{
    static char text[16];   // "4,294,967,295" at most
    std::snprintf(text, sizeof text, "%u", number);
    static const size_t cuts[] = {3, 7, 11};   // counted after the commas already in
    for (size_t cut : cuts) {
        const size_t length = std::strlen(text);
        if (length <= cut)
            break;
        // Example with 1234567: the first cut inserts a comma before the last 3 digits, giving
        // "1234,567". At length 8 the cut of 7 gives "1,234,567". At length 9 the cut of 11 stops
        // the loop. Each cut is 4 larger than the one before because every comma adds one
        // character.
        std::memmove(text + length - cut + 1, text + length - cut, cut + 1);
        text[length - cut] = ',';
    }
    return text;
}

}   // namespace memtrack
