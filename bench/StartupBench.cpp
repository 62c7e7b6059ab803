// The show's start-up, step by step: each start-up is a whole child process
// (this program again, linked as yulemark is) from its launch to the first
// frame shown, started as `yulemark` starts with the options given after
// `--` (by default --windowed --scale 1 --mute, as the live comparison runs
// it). For every step the child notes the process's CPU time (all its
// threads) and the wall time since the parent launched it; the summary gives
// each step's fastest and median over the starts.
//
//     startup_bench [--starts N] [Google Benchmark flags] [-- show options]
//
// Under a virtual X server (xvfb-run) the display is X11's; with no DISPLAY
// and no SDL_VIDEODRIVER set, SDL's dummy drivers stand in.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "program/CommandLine.h"
#include "program/LiveShow.h"
#include "program/StartUp.h"
#include "show/StartupSteps.h"

namespace {

constexpr const char* childFlag = "--startup-child";
const char* const defaultShowOptions[] = {"--windowed", "--scale", "1", "--mute"};

int64_t nanoseconds(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// ---- The child: one start-up, its steps written to the parent's pipe. ----

struct Mark {
    const char* step;
    int64_t cpu;    // process CPU time, ns
    int64_t wall;   // since the parent launched it, ns
};

int reportFd = -1;
int64_t launchedAt = 0;
Mark marks[32];
int markCount = 0;

void note(const char* step)
{
    if (markCount < int(sizeof marks / sizeof marks[0]))
        marks[markCount++] = {step, nanoseconds(CLOCK_PROCESS_CPUTIME_ID), nanoseconds(CLOCK_MONOTONIC) - launchedAt};
}

// The last step ends the child: the marks go to the parent and the process
// leaves at once, the show neither run on nor shut down.
void onStep(const char* step)
{
    note(step);
    if (std::strcmp(step, "first frame shown") != 0)
        return;
    std::string lines;
    for (int i = 0; i < markCount; ++i)
        lines += std::string(marks[i].step) + '\t' + std::to_string(marks[i].cpu) + '\t' +
                 std::to_string(marks[i].wall) + '\n';
    for (size_t written = 0; written < lines.size();) {
        const ssize_t n = write(reportFd, lines.data() + written, lines.size() - written);
        if (n <= 0 && errno != EINTR)
            _exit(3);
        if (n > 0)
            written += size_t(n);
    }
    _exit(0);
}

int runChild(int argc, char** argv)
{
    // argv: self --startup-child FD LAUNCHED_NS show options...
    reportFd = std::atoi(argv[2]);
    launchedAt = std::strtoll(argv[3], nullptr, 10);
    startUp();
    note("program loaded");   // the process, its libraries and static objects, up to main
    std::vector<const char*> showArguments = {argv[0]};
    for (int i = 4; i < argc; ++i)
        showArguments.push_back(argv[i]);
    const ParsedCommandLine parsed = parseCommandLine(int(showArguments.size()), showArguments.data());
    if (!parsed.ok || parsed.options.mode != RunMode::show) {
        fprintf(stderr, "startup_bench: the show options are not a show's: %s\n", parsed.error.c_str());
        return 2;
    }
    setStartupListener(onStep);
    showFromOptions(parsed.options);
    return 4;   // the show ended before its first frame
}

// ---- The parent: children started, their marks gathered. ----

std::vector<std::string> showOptions;
std::vector<std::string> stepOrder;
std::map<std::string, std::vector<double>> cpuMs, wallMs;

bool startChild(std::vector<Mark>& got, std::vector<std::string>& names)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const int64_t launched = nanoseconds(CLOCK_MONOTONIC);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(fds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        const std::string fd = std::to_string(fds[1]);
        const std::string stamp = std::to_string(launched);
        std::vector<char*> arguments = {const_cast<char*>("startup_bench"), const_cast<char*>(childFlag),
                                        const_cast<char*>(fd.c_str()), const_cast<char*>(stamp.c_str())};
        for (std::string& option : showOptions)
            arguments.push_back(option.data());
        arguments.push_back(nullptr);
        execv("/proc/self/exe", arguments.data());
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        const size_t tab1 = line.find('\t'), tab2 = line.rfind('\t');
        if (tab1 == std::string::npos || tab1 == tab2)
            continue;
        names.push_back(line.substr(0, tab1));
        got.push_back({nullptr, std::strtoll(line.c_str() + tab1 + 1, nullptr, 10),
                       std::strtoll(line.c_str() + tab2 + 1, nullptr, 10)});
    }
    return !names.empty() && names.back() == "first frame shown";
}

void BM_StartUp(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Mark> got;
        std::vector<std::string> names;
        if (!startChild(got, names)) {
            state.SkipWithError("a start-up failed or never showed a frame");
            return;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            if (std::find(stepOrder.begin(), stepOrder.end(), names[i]) == stepOrder.end())
                stepOrder.push_back(names[i]);
            cpuMs[names[i]].push_back(got[i].cpu / 1e6);
            wallMs[names[i]].push_back(got[i].wall / 1e6);
        }
        state.SetIterationTime(got.back().wall / 1e9);
        state.counters["cpu_ms"] = got.back().cpu / 1e6;
    }
}

double fastest(std::vector<double> values)
{
    return *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Per step: CPU and wall time since the launch when the step finished, and
// the step's own CPU (its mark less the one before, start by start).
void printSummary()
{
    if (stepOrder.empty())
        return;
    std::printf("\n%zu start-ups; ms since the launch (fastest / median)\n", cpuMs[stepOrder.back()].size());
    std::printf("%-34s %17s %17s %17s\n", "step finished", "CPU", "step's CPU", "wall");
    for (size_t s = 0; s < stepOrder.size(); ++s) {
        const std::vector<double>& cpu = cpuMs[stepOrder[s]];
        std::vector<double> own = cpu;
        if (s > 0) {
            const std::vector<double>& before = cpuMs[stepOrder[s - 1]];
            for (size_t i = 0; i < own.size() && i < before.size(); ++i)
                own[i] -= before[i];
        }
        const std::vector<double>& wall = wallMs[stepOrder[s]];
        std::printf("%-34s %8.1f / %6.1f %8.1f / %6.1f %8.1f / %6.1f\n", stepOrder[s].c_str(), fastest(cpu),
                    median(cpu), fastest(own), median(own), fastest(wall), median(wall));
    }
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], childFlag) == 0)
        return runChild(argc, argv);
    if (chdir(YULEMARK_BUILD_DIR) != 0 || access("data.pak", R_OK) != 0) {
        fprintf(stderr, "no data.pak in %s\n", YULEMARK_BUILD_DIR);
        return 1;
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    int starts = 10;
    std::vector<char*> benchmarkArguments = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            for (++i; i < argc; ++i)
                showOptions.push_back(argv[i]);
        } else if (std::strcmp(argv[i], "--starts") == 0 && i + 1 < argc) {
            starts = std::max(1, std::atoi(argv[++i]));
        } else {
            benchmarkArguments.push_back(argv[i]);
        }
    }
    if (showOptions.empty())
        showOptions.assign(std::begin(defaultShowOptions), std::end(defaultShowOptions));
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::printf("display: %s\n", driver ? driver : std::getenv("DISPLAY") ? "X11" : "SDL's choice");
    benchmark::RegisterBenchmark("startup/first_frame", BM_StartUp)
        ->UseManualTime()
        ->Iterations(starts)
        ->Unit(benchmark::kMillisecond);
    int benchmarkCount = int(benchmarkArguments.size());
    benchmark::Initialize(&benchmarkCount, benchmarkArguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
