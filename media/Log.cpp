/*
 * Formats printf-style text into a 4096-byte stack buffer and writes it to standard error with a
 * newline. infoLine does the same only while the flag that showInformationLines sets is true,
 * which it is from the start.
 */
#include "media/Log.h"

#include <cstdarg>
#include <cstdio>

namespace {

bool informationShown = true;

void writeFormatted(const char* format, va_list arguments)
{
    char line[4096];
    vsnprintf(line, sizeof line, format, arguments);
    fprintf(stderr, "%s\n", line);
}

}   // namespace

void logLine(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    writeFormatted(format, arguments);
    va_end(arguments);
}

void infoLine(const char* format, ...)
{
    if (!informationShown)
        return;
    va_list arguments;
    va_start(arguments, format);
    writeFormatted(format, arguments);
    va_end(arguments);
}

void showInformationLines(bool shown)
{
    informationShown = shown;
}
