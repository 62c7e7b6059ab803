/*
 * Gives every benchmark a reference: a memcpy of one 640x480 16-bit frame, registered under a
 * fixed name. The console reporter records the fastest CPU time seen for each benchmark name. It
 * then adds an x_memcpy counter that divides each run's time by the memcpy's fastest time. The
 * ratio appears only after the memcpy has been reported, so addMemcpyReference has to be
 * registered ahead of the others; printSummary lists every name with both figures.
 */
#include "bench/MemcpyRatio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace bench {

namespace {

constexpr size_t FRAME_BYTES = size_t(640) * 480 * 2;
const char* const MEMCPY_NAME = "memcpy_640x480x16";

double fastest(const std::vector<double>& times)
{
    // The library calls this with the repetition times, from which the "min" statistic is taken.
    return *std::min_element(times.begin(), times.end());
}

void BM_Memcpy(benchmark::State& state)
{
    // The source is filled with ones and the target with zeros; DoNotOptimize and ClobberMemory
    // keep the copy from being removed.
    std::vector<uint8_t> from(FRAME_BYTES, 1), to(FRAME_BYTES);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), FRAME_BYTES);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> annotated = runs;
        for (Run& run : annotated) {
            // Only single repetitions and the "min" aggregate count, because mean, median and
            // stddev rows are not times of one call.
            const bool repetition = run.run_type == Run::RT_Iteration;
            const bool fastestRepetition = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.error_occurred || !(repetition || fastestRepetition))
                continue;
            const std::string name = run.run_name.str();
            // Converts to seconds: 50 in kMicrosecond becomes 5e-5.
            const double time = run.GetAdjustedCPUTime() * secondsPer(run.time_unit);
            auto known = fastestTimes.find(name);
            if (known == fastestTimes.end() || time < known->second)
                fastestTimes[name] = time;
            const double reference = memcpyTime();
            if (reference > 0)
                run.counters["x_memcpy"] = benchmark::Counter(time / reference);
        }
        ConsoleReporter::ReportRuns(annotated);
    }

    void printSummary() const
    {
        const double reference = memcpyTime();
        if (reference <= 0)
            return;
        // 614,400 bytes is 640 * 480 * 2, which is FRAME_BYTES.
        std::printf("\nfastest CPU time per call; memcpy of 614,400 bytes: %.2f us\n", reference * 1e6);
        std::printf("%-44s %10s %10s\n", "benchmark", "us", "x memcpy");
        for (const auto& [name, time] : fastestTimes)
            std::printf("%-44s %10.2f %10.2f\n", name.c_str(), time * 1e6, time / reference);
    }

private:
    static double secondsPer(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-9;
        case benchmark::kMicrosecond: return 1e-6;
        case benchmark::kMillisecond: return 1e-3;
        default: return 1.0;
        }
    }

    double memcpyTime() const
    {
        const auto found = fastestTimes.find(MEMCPY_NAME);
        return found != fastestTimes.end() ? found->second : 0;
    }

    std::map<std::string, double> fastestTimes;
};

}   // namespace

benchmark::internal::Benchmark* addTimed(benchmark::internal::Benchmark* registered)
{
    // Reports every benchmark in microseconds and adds the "min" statistic, which the reporter
    // picks up when repetitions are asked for.
    return registered->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
}

void addMemcpyReference()
{
    add(MEMCPY_NAME, BM_Memcpy);
}

int runWithRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the program with status 1 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}

}   // namespace bench
