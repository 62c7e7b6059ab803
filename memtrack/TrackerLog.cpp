/*
 * Appends lines to "memory.log", first removing the old log once per run.
 */
#include "memtrack/TrackerLog.h"
#include "memtrack/RegularFile.h"
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace memtrack {

bool clearLogAtStart = true;

void clearLogIfDue()
{
    if (!clearLogAtStart)
        return;
    removeRegularFile(trackerLogName);
    // Turned off so that the removal happens at most once, even though every trackerLog call
    // passes through here.
    clearLogAtStart = false;
}

void trackerLog(const char* format, ...)
{
    static char line[logLineSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);

    clearLogIfDue();
    const int descriptor = openRegularFile(AT_FDCWD, trackerLogName, O_WRONLY | O_APPEND, false);
    if (descriptor < 0)
        return;
    // Once fdopen succeeds, the FILE owns the descriptor and fclose closes it. If fdopen fails,
    // the descriptor has to be closed by hand.
    FILE* file = fdopen(descriptor, "ab");
    if (!file) {
        close(descriptor);
        return;
    }
    std::fprintf(file, "%s\r\n", line);
    std::fclose(file);
}

}   // namespace memtrack
