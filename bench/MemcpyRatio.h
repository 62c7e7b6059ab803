#pragma once
// The yardstick of every benchmark here: one memcpy of a 640x480x16 frame
// (614,400 bytes), timed in the same run. Each benchmark's CPU time is shown
// beside its own line as a multiple of that copy, and a closing summary
// lists every benchmark's fastest repetition (other work on the machine only
// ever adds time).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace bench {

// Registers a benchmark in microseconds whose repetitions are summarised by
// their fastest one ("min").
benchmark::internal::Benchmark* addTimed(benchmark::internal::Benchmark* registered);

template <class... Arguments>
benchmark::internal::Benchmark* add(const std::string& name, Arguments&&... arguments)
{
    return addTimed(benchmark::RegisterBenchmark(name.c_str(), std::forward<Arguments>(arguments)...));
}

// Registers the frame copy; call it before any other registration, so that
// the copy runs first and every later line can show its ratio.
void addMemcpyReference();

// Runs every registered benchmark (command-line filters and repetitions
// apply), then prints the summary of fastest times and ratios. Returns the
// process's exit status.
int runWithRatios(int argc, char** argv);

}   // namespace bench
