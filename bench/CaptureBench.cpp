// Capture speed as a multiple of real time: seconds of show made per second
// of wall time, each capture a whole child process (start-up included) as
// `yulemark --capture` runs it. The counter `x_realtime` is the figure; the
// default .mp4 of the whole show must stay above 1 on two cores.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "capture/OfflineShow.h"
#include "capture/WavWriter.h"
#include "tests/capture/CaptureChild.h"

namespace {

constexpr double wholeShowSeconds = -1.0;

double fileBytes(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return 0.0;
    fseek(file, 0, SEEK_END);
    const double bytes = double(ftell(file));
    fclose(file);
    return bytes;
}

// The whole show's length, read once from a WAV capture of it (untimed).
double wholeShowLength()
{
    static double seconds = 0.0;
    if (seconds == 0.0) {
        CaptureRequest request;
        request.path = "length.wav";
        request.progress = false;
        if (captureInChild(request, "/dev/null") == captureSucceeded)
            seconds = (fileBytes("length.wav") - WavWriter::headerBytes) /
                      (double(captureSampleRate) * captureChannels * sizeof(int16_t));
        unlink("length.wav");
    }
    return seconds;
}

// Arguments: the file to write and the show seconds to capture (-1: the
// whole show).
void capture(benchmark::State& state, const char* path, double seconds)
{
    const double show = seconds < 0 ? wholeShowLength() : seconds;
    for (auto _ : state) {
        CaptureRequest request;
        request.path = path;
        request.seconds = seconds;
        request.progress = false;
        const auto start = std::chrono::steady_clock::now();
        const int status = captureInChild(request, "/dev/null");   // the show's own diagnostics are not the figure
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != captureSucceeded) {
            state.SkipWithError("capture failed");
            return;
        }
        state.SetIterationTime(wall);
        state.counters["x_realtime"] = show / wall;
        state.counters["show_s"] = show;
        state.counters["MB"] = fileBytes(path) / 1e6;
    }
}

}   // namespace

BENCHMARK_CAPTURE(capture, wav_whole_show, "bench.wav", wholeShowSeconds)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(capture, mp4_whole_show, "bench.mp4", wholeShowSeconds)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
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
