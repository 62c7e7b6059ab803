// Links the tracker's start-up object and delete operators (registered by
// name in memtrack/CMakeLists.txt).
#include "TrackerFiles.h"
#include "memtrack/AddressText.h"
#include "memtrack/DeleteOperators.h"
#include "memtrack/MemoryTracker.h"
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

#ifndef __cpp_sized_deallocation
// Compilers that leave sized deallocation off (clang before 17) do not
// declare the sized forms; they still exist and are called here by hand.
void operator delete(void* address, std::size_t size) noexcept;
void operator delete(void* address, std::size_t size, std::align_val_t alignment) noexcept;
#endif

using namespace memtrack;

namespace {

// Built before the tracker's start-up object, as this file is linked ahead of
// it, so destroyed after the exit step: reports whether the leak report was
// already there.
struct TeardownWitness {
    bool armed = false;
    ~TeardownWitness()
    {
        if (!armed)
            return;
        std::fputs(exiting && fileExists(leakReport) ? "report written before static teardown\n"
                                                     : "static teardown came first\n",
                   stderr);
    }
} witness;

struct Counted {
    static inline int destroyed = 0;
    ~Counted() { ++destroyed; }
    int payload[5] = {};
};

struct alignas(64) OverAligned {
    char payload[100] = {};
};

class DeleteOperatorHook : public ::testing::Test {
protected:
    void SetUp() override { removeTrackerFiles(); }
    void TearDown() override { EXPECT_EQ(unitCount, 0u); }
};

}   // namespace

// Caught: the start-up step removed memory.log before the command line was
// read, so that even --help deleted a file of that name; the program removes
// it once it knows it will run the show. Runs first, before any tracked
// release logs a line.
TEST_F(DeleteOperatorHook, theStartUpLeavesMemoryLogForTheProgramToRemove)
{
    EXPECT_TRUE(clearLogAtStart);
}

TEST_F(DeleteOperatorHook, untrackedBlocksReturnToTheNextDefinition)
{
    EXPECT_TRUE(heapDeleteIsForwarded());
}

TEST_F(DeleteOperatorHook, ordinaryObjectsAreDeletedThroughEveryFormSilently)
{
    const std::align_val_t align64{64};
    const std::vector<std::pair<const char*, std::function<void()>>> forms = {
        {"plain", [] { ::operator delete(::operator new(24)); }},
        {"sized", [] { ::operator delete(::operator new(24), 24); }},
        {"aligned", [=] { ::operator delete(::operator new(24, align64), align64); }},
        {"sized aligned", [=] { ::operator delete(::operator new(24, align64), 24, align64); }},
        {"nothrow", [] { ::operator delete(::operator new(24, std::nothrow), std::nothrow); }},
        {"aligned nothrow",
         [=] { ::operator delete(::operator new(24, align64, std::nothrow), align64, std::nothrow); }},
        {"delete expression", [] { delete new Counted; }},
        {"over-aligned delete expression", [] { delete new OverAligned; }},
        {"library objects", [] { std::vector<std::string>(50, std::string(100, 'x')); }},
    };
    Counted::destroyed = 0;
    for (const auto& form : forms)
        form.second();
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_FALSE(fileExists(memoryLog));
}

TEST_F(DeleteOperatorHook, nullIsIgnoredByEveryForm)
{
    const std::align_val_t align64{64};
    ::operator delete(nullptr);
    ::operator delete(nullptr, 24);
    ::operator delete(nullptr, align64);
    ::operator delete(nullptr, 24, align64);
    ::operator delete(nullptr, std::nothrow);
    ::operator delete(nullptr, align64, std::nothrow);
    delete static_cast<Counted*>(nullptr);
    EXPECT_FALSE(fileExists(memoryLog));
}

TEST_F(DeleteOperatorHook, trackedBlocksGoToTheTrackerFromEveryForm)
{
    const std::align_val_t align16{16};
    const std::vector<std::pair<const char*, std::function<void(void*)>>> forms = {
        {"plain", [](void* p) { ::operator delete(p); }},
        {"sized", [](void* p) { ::operator delete(p, 32); }},
        {"aligned", [=](void* p) { ::operator delete(p, align16); }},
        {"sized aligned", [=](void* p) { ::operator delete(p, 32, align16); }},
        {"nothrow", [](void* p) { ::operator delete(p, std::nothrow); }},
        {"aligned nothrow", [=](void* p) { ::operator delete(p, align16, std::nothrow); }},
    };
    for (const auto& form : forms) {
        removeTrackerFiles();
        AllocationUnit* unit = trackAllocation(32, "a.cpp", 1, "f", typeNew);
        ASSERT_NE(unit, nullptr);
        void* address = unit->reportedAddress;

        form.second(address);

        EXPECT_EQ(findUnit(address), nullptr) << form.first;
        EXPECT_EQ(unitCount, 0u) << form.first;
        const std::vector<std::string> lines = readLines(memoryLog);
        ASSERT_EQ(lines.size(), 1u) << form.first;
        EXPECT_EQ(lines[0],
                  "?\?(00000)::??" + std::string(27, ' ') + "   delete(" + AddressText(address, 10).c_str() + ")")
            << form.first;
    }
}

TEST_F(DeleteOperatorHook, theExitStepWritesTheReportBeforeStaticTeardown)
{
    EXPECT_EXIT(
        {
            witness.armed = true;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "report written before static teardown");
    const std::vector<std::string> lines = readLines(leakReport);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5], "No memory leaks");
}
