#include "capture/ResultLine.h"

#include <cstdio>

#include "media/Error.h"

namespace {

struct HeldLine {
    bool holding = false;
    std::string text;

    ~HeldLine()
    {
        if (!text.empty()) {
            fputs(text.c_str(), stderr);
            fflush(stderr);
        }
    }
};

// Built before every static object of default priority, so destroyed after
// all of them, and after every exit handler registered once it was built.
HeldLine held __attribute__((init_priority(101)));

}   // namespace

void writeResultLine(const std::string& line)
{
    const std::string text = messagePrefix() + line + "\n";
    if (held.holding) {
        held.text += text;
        return;
    }
    fputs(text.c_str(), stderr);
    fflush(stderr);
}

void holdResultLineUntilExit()
{
    held.holding = true;
}
