#include "media/Log.h"

#include <cstdarg>
#include <cstdio>

void logLine(const char* format, ...)
{
    char line[4096];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    fprintf(stderr, "%s\n", line);
}
