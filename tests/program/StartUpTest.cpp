// main's first step starts the memory tracker after every static object, so
// the leak report is on disk before the first of them is destroyed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "memtrack/MemoryTracker.h"
#include "program/StartUp.h"

namespace {

bool fileExists(const char* name)
{
    struct stat info;
    return stat(name, &info) == 0;
}

// A static object like SCREEN or the music module: built before main, it
// says at its destruction whether the report was already written.
struct TeardownWitness {
    bool armed = false;
    ~TeardownWitness()
    {
        if (armed)
            std::fputs(memtrack::exiting && fileExists("memleaks.log") ? "report written before static teardown\n"
                                                                       : "static teardown came first\n",
                       stderr);
    }
} witness;

TEST(StartUpTest, TheLeakReportIsWrittenBeforeStaticObjectsGo)
{
    std::remove("memleaks.log");
    EXPECT_EXIT(
        {
            startUp();
            witness.armed = true;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "report written before static teardown");
}

}   // namespace
