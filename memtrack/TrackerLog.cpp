#include "memtrack/TrackerLog.h"
#include <cstdarg>
#include <cstdio>

namespace memtrack {

bool clearLogAtStart = true;

void clearLogIfDue() {
    if (!clearLogAtStart) return;
    std::remove(trackerLogName);
    clearLogAtStart = false;
}

void trackerLog(const char* format, ...) {
    static char line[logLineSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);

    clearLogIfDue();
    FILE* file = std::fopen(trackerLogName, "ab");
    if (!file) return;
    std::fprintf(file, "%s\r\n", line);
    std::fclose(file);
}

}  // namespace memtrack
