/*
 * Builds one line of progress text and writes it to a stream at a limited rate. update() writes
 * only when the interval for its mode has passed since the last write; finish() always writes and
 * ends the line; abandon() ends a line left open in place. All writes go through write(), which
 * sets lastWritten and lineOpen, the state update() and abandon() read.
 */
#include "capture/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "capture/OfflineClock.h"

namespace {

constexpr int barWidth = 20;
constexpr double inPlaceInterval = 0.25;   // s between redraws on a terminal
constexpr double lineInterval = 5.0;       // s between lines elsewhere

// m:ss, whole seconds truncated.
std::string minutesAndSeconds(double seconds)
{
    const long whole = seconds > 0 ? static_cast<long>(seconds) : 0;
    char text[32];
    snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}   // namespace

std::string progressLine(int64_t framesDone, int64_t totalFrames, double wallSeconds)
{
    // A total of zero counts as complete; the clamp keeps the bar within its 20 cells, e.g.
    // 600/1200 -> 0.5 -> 10 filled.
    const double share = totalFrames > 0 ? std::clamp(double(framesDone) / double(totalFrames), 0.0, 1.0) : 1.0;
    const int filled = static_cast<int>(share * barWidth);
    const double showSeconds = double(framesDone) / OfflineClock::framesPerSecond;
    std::string line = "[" + std::string(filled, '#') + std::string(barWidth - filled, '-') + "] ";
    line += std::to_string(framesDone) + "/" + std::to_string(totalFrames) + " frames, show " +
            minutesAndSeconds(showSeconds);
    if (wallSeconds > 0 && framesDone > 0) {
        // Speed is show seconds per wall second; the time left is the remaining frames as show
        // seconds divided by it, rounded up so that part of a second shows as a whole one.
        const double speed = showSeconds / wallSeconds;
        const double left = double(totalFrames - framesDone) / OfflineClock::framesPerSecond / speed;
        char text[64];
        snprintf(text, sizeof text, ", %.1fx real time, %s left", speed, minutesAndSeconds(std::ceil(left)).c_str());
        line += text;
    }
    return line;
}

ProgressBar::ProgressBar(FILE* out, int64_t totalFrames, bool inPlace) : out(out), total(totalFrames), inPlace(inPlace)
{
}

void ProgressBar::update(int64_t framesDone, double wallSeconds)
{
    const double interval = inPlace ? inPlaceInterval : lineInterval;
    // With lastWritten still at -1 the first call always writes.
    if (lastWritten >= 0 && wallSeconds - lastWritten < interval)
        return;
    write(framesDone, wallSeconds, false);
}

void ProgressBar::finish(int64_t framesDone, double wallSeconds)
{
    write(framesDone, wallSeconds, true);
}

void ProgressBar::abandon()
{
    if (inPlace && lineOpen) {
        fputc('\n', out);
        fflush(out);
        lineOpen = false;
    }
}

// In place, the line is redrawn from its start and cleared to its end, so a
// shorter line leaves nothing of a longer one.
void ProgressBar::write(int64_t framesDone, double wallSeconds, bool last)
{
    const std::string line = progressLine(framesDone, total, wallSeconds);
    if (inPlace) {
        // Clearing to the end of the line removes what is left of a longer earlier line.
        fprintf(out, "\r%s\033[K%s", line.c_str(), last ? "\n" : "");
        lineOpen = !last;
    } else
        fprintf(out, "%s\n", line.c_str());
    fflush(out);
    lastWritten = wallSeconds;
}
