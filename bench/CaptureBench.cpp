// Capture speed as a multiple of real time: seconds of show made per second
// of wall time, each capture a whole child process (start-up included) as
// `yulemark --capture` runs it. The counter `x_realtime` is the figure; the
// default .mp4 of the whole show must stay above 1 on two cores.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/capture/CaptureChild.h"

namespace {

constexpr double wholeShowSeconds = -1.0;

// Arguments: the file to write and the show seconds to capture (-1: the
// whole show, whose length the benchmark reads from the WAV it made).
void capture(benchmark::State& state, const char* path, double seconds)
{
    static double showSeconds = 0.0;   // of the whole show, from the first WAV
    for (auto _ : state) {
        CaptureRequest request;
        request.path = path;
        request.seconds = seconds;
        request.progress = false;
        const auto start = std::chrono::steady_clock::now();
        const int status = captureInChild(request);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != captureSucceeded) {
            state.SkipWithError("capture failed");
            return;
        }
        state.SetIterationTime(wall);
        if (seconds < 0 && showSeconds == 0.0 && std::string(path).find(".wav") != std::string::npos) {
            FILE* file = fopen(path, "rb");
            fseek(file, 0, SEEK_END);
            showSeconds = double(ftell(file) - 44) / (44100.0 * 4);
            fclose(file);
        }
        const double show = seconds < 0 ? showSeconds : seconds;
        state.counters["x_realtime"] = show / wall;
        state.counters["show_s"] = show;
        FILE* file = fopen(path, "rb");
        if (file) {
            fseek(file, 0, SEEK_END);
            state.counters["MB"] = double(ftell(file)) / 1e6;
            fclose(file);
        }
    }
}

}  // namespace

// The WAV first: it measures the whole show's length for the others.
BENCHMARK_CAPTURE(capture, wav_whole_show, "bench.wav", wholeShowSeconds)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(capture, mp4_whole_show, "bench.mp4", wholeShowSeconds)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(capture, mkv_30s, "bench.mkv", 30.0)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    if (chdir(YULEMARK_BUILD_DIR) != 0 || access("data.pak", R_OK) != 0) {
        fprintf(stderr, "no data.pak in %s\n", YULEMARK_BUILD_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* path : {"bench.wav", "bench.mp4", "bench.mkv"})
        unlink(path);
    return 0;
}
