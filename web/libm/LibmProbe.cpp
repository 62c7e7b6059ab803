// Calls sin and cos with the arguments the show gives them, frame by frame
// on the capture's fixed 60 Hz clock, and prints checksums of what the C
// library answered and of what the show makes of each answer (a truncated
// integer, a float). Built once for the desktop (glibc) and once for wasm
// (musl, or any other sin/cos linked in), the two outputs compare line by
// line; `detail` then lists every call of one site and frame.
//
//   libm-probe digests [FRAMES [SITE...]]
//                                      one line per site and frame:
//                                      SITE FRAME CALLS 0xRAW 0xUSED
//   libm-probe detail SITE FRAME       every call: "c ARG FUNCTION RESULT",
//                                      every use: "u INDEX VALUE"
//
// The sites mirror the show's expressions (the same operations in the same
// order, so that the arguments are the same bits); it links no product code.
// Build without floating-point contraction (no -mfma, -ffp-contract=off).
#include <zlib.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef PROBE_OWN_SINE
// The sine and cosine under test, when they are not the C library's.
extern "C" double probe_sin(double);
extern "C" double probe_cos(double);
#define SIN probe_sin
#define COS probe_cos
#else
#define SIN std::sin
#define COS std::cos
#endif

namespace {

uint64_t bitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What one site did in one frame.
struct Record {
    uint32_t raw = crc32(0, nullptr, 0);
    uint32_t used = crc32(0, nullptr, 0);
    long calls = 0;
    bool detail = false;
    long uses = 0;

    double call(bool sine, double argument)
    {
        double result = sine ? SIN(argument) : COS(argument);
        uint64_t pair[2] = {bitsOf(argument), bitsOf(result)};
        raw = crc32(raw, reinterpret_cast<const Bytef*>(pair), sizeof pair);
        ++calls;
        if (detail)
            std::printf("c %016" PRIx64 " %s %016" PRIx64 "\n", pair[0], sine ? "sin" : "cos", pair[1]);
        return result;
    }
    double sin(double x) { return call(true, x); }
    double cos(double x) { return call(false, x); }

    template <class T>
    void use(T value)
    {
        used = crc32(used, reinterpret_cast<const Bytef*>(&value), sizeof value);
        if (detail) {
            if constexpr (sizeof(T) == 4 && std::is_floating_point_v<T>)
                std::printf("u %ld float %.9g\n", uses, double(value));
            else
                std::printf("u %ld %lld\n", uses, static_cast<long long>(value));
        }
        ++uses;
    }
};

// The capture's clock: frame F's animation time, as Screen::updateTiming
// accumulates it from ticks of F x 1000 / 60 ms.
std::vector<double> captureElapsed(int frames)
{
    std::vector<double> elapsed(frames);
    const double frameMs = 1000.0 / 60;
    double frameTime = frameMs, lastTick = 0.0, sum = 0.0;
    for (int f = 0; f < frames; ++f) {
        elapsed[f] = sum;
        const double now = static_cast<double>(f + 1) * 1000.0 / 60;
        frameTime = ((now - lastTick) + frameTime * 9.0) * 0.1;
        lastTick = now;
        if (frameTime > 1000.0)
            frameTime = 1000.0;
        sum += frameTime;
    }
    return elapsed;
}

int32_t truncateExact(double value)
{
    return value >= 0 && value < 1e9 ? int32_t(value) : 0;
}

int32_t truncateToInt32(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return int32_t(value);
}

// Snowfall: the sway of each of the 40 flake speeds, added to every whole
// column a flake can stand at (straight and mirrored) and truncated.
void snowSway(Record& r, double elapsed)
{
    for (int speed = 30; speed < 70; ++speed) {
        double sway = r.sin(elapsed * double(speed) * 0.00004) * 10.0;
        for (int x = 0; x < 640; ++x) {
            r.use(static_cast<int>(sway + double(x)));
            r.use(static_cast<int>(sway + (640.0 - double(x))));
        }
    }
}

// The end scroller's and the opening's pulses.
void pulses(Record& r, double elapsed)
{
    r.use(static_cast<int>(r.sin(elapsed * 0.002) * 10.0 + 5.0));
    r.use(static_cast<int>(r.sin(elapsed * 0.005) * 10.0 + 5.0));
}

// The zoom's rocking angle and the rotozoom frame built from it.
void zoom(Record& r, double elapsed)
{
    const float angle = static_cast<float>(2.0 * r.sin(elapsed * 0.0002));
    r.use(angle);
    const double scale = 0.98;
    const float shift = -1.0f;
    const double theta = double(angle) * double(0.024543693f);
    const double phi = 2.355 - theta;
    r.use(float((r.cos(phi) * scale * 360 + shift) + 256));
    r.use(float((256 - r.sin(phi) * scale * 360) + shift));
    r.use(float(r.cos(theta + 1.57) * scale));
    r.use(float(r.sin(theta + 1.57) * scale));
    r.use(truncateToInt32(r.cos(theta) * scale * 65536));
    r.use(truncateToInt32(r.sin(theta) * scale * 65536));
}

// The plasma scene's picture wave, one value per row.
void plasmaRows(Record& r, double elapsed)
{
    for (int row = 0; row < 480; ++row)
        r.use(static_cast<int>(r.sin((elapsed + row) * 0.01) * 16.0 + 320.0));
}

// The plasma's waves (PlasmaWaves): each truncated product of two waves,
// and each truncated shift.
constexpr int ROWS = 480;
constexpr int COLUMNS = 705;

template <class A, class B>
void wave(Record& r, int count, bool firstSine, A argumentA, bool secondSine, B argumentB, double scale)
{
    for (int i = 0; i < count; ++i) {
        const double a = argumentA(double(i)), b = argumentB(double(i));
        r.use(truncateExact((r.call(firstSine, a) * r.call(secondSine, b) + 1) * scale));
    }
}

template <class A>
void shift(Record& r, A argument)
{
    for (int i = 0; i < ROWS; ++i)
        r.use(truncateExact((r.cos(argument(double(i))) + 1) * 32));
}

void plasmaWaves(Record& r, double t)
{
    const bool S = true, C = false;
    const double k1 = 0.2 * r.cos(0.001 * t) + 0.3;
    const double k2 = 0.2 * r.cos(0.002 * t) + 0.3;
    const double k3 = 0.2 * r.cos(0.003 * t) + 0.3;
    wave(
        r, ROWS, C, [&](double y) { return t * 0.0001 - y * 0.0002; }, S,
        [&](double y) { return t * 0.003 - y * k3 * 0.02; }, 8);
    wave(
        r, ROWS, C, [&](double y) { return t * 0.0003 - y * 0.003; }, S,
        [&](double y) { return t * 0.01 - y * k3 * 0.03; }, 8);
    shift(r, [&](double y) { return y * 0.01 + t * 0.0003; });
    wave(
        r, COLUMNS, S, [&](double x) { return x * k3 * 0.02 + t * 0.003; }, C,
        [&](double x) { return x * 0.003 + t * 0.0002; }, 8);
    wave(
        r, ROWS, S, [&](double y) { return y * k1 * 0.08 + t * 0.01; }, C,
        [&](double y) { return y * 0.001 + t * 0.0003; }, 8);
    wave(
        r, ROWS, C, [&](double y) { return y * 0.004 + t * 0.0002; }, S,
        [&](double y) { return y * k2 * 0.03 + t * 0.02; }, 16);
    wave(
        r, ROWS, S, [&](double y) { return (y * k1 + t) * 0.02; }, C, [&](double y) { return y * 0.006 + t * 0.0001; },
        8);
    wave(
        r, ROWS, S, [&](double y) { return y * k2 * 0.01 + t * 0.004; }, C,
        [&](double y) { return y * 0.0004 + t * 0.0002; }, 16);
    shift(r, [&](double y) { return y * 0.004 + t * 0.001; });
    shift(r, [&](double y) { return y * 0.002 + t * 0.0002; });
    wave(
        r, COLUMNS, S, [&](double x) { return t * 0.01 - x * k1 * 0.08; }, C,
        [&](double x) { return x * 0.0008 + t * 0.0004; }, 8);
    wave(
        r, COLUMNS, C, [&](double x) { return t * 0.0003 - x * 0.001; }, S,
        [&](double x) { return x * k2 * 0.05 + t * 0.02; }, 16);
}

// Beyond the show: uniformly spread arguments in a few ranges, 4096 a
// "frame", for the libraries' general agreement.
void sweep(Record& r, int frame)
{
    static const double ranges[] = {0.7853981633974483, 10.0, 1000.0, 100000.0};
    const double range = ranges[frame % 4];
    uint64_t state = 0x9e3779b97f4a7c15ull * uint64_t(frame + 1);
    for (int i = 0; i < 4096; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double unit = double(state >> 11) * (1.0 / 9007199254740992.0);   // [0, 1)
        const double x = (2 * unit - 1) * range;
        r.use(bitsOf(r.sin(x)));
        r.use(bitsOf(r.cos(x)));
    }
}

struct Site {
    const char* name;
    void (*run)(Record&, double elapsed, int frame);
};

const Site sites[] = {
    {"snow", [](Record& r, double e, int) { snowSway(r, e); }},
    {"pulses", [](Record& r, double e, int) { pulses(r, e); }},
    {"zoom", [](Record& r, double e, int) { zoom(r, e); }},
    {"plasma-rows", [](Record& r, double e, int) { plasmaRows(r, e); }},
    {"plasma-waves", [](Record& r, double e, int) { plasmaWaves(r, e); }},
    {"sweep", [](Record& r, double, int f) { sweep(r, f); }},
};

}   // namespace

int main(int argc, char** argv)
{
    // The golden table's length: 20275 frames.
    int frames = 20275;
    if (argc >= 2 && std::strcmp(argv[1], "digests") == 0) {
        if (argc >= 3)
            frames = std::atoi(argv[2]);
        if (frames <= 0 || frames > 10000000) {
            std::fprintf(stderr, "libm-probe: FRAMES from 1 to 10000000\n");
            return 2;
        }
        const std::vector<double> elapsed = captureElapsed(frames);
        for (const Site& site : sites) {
            bool wanted = argc <= 3;
            for (int i = 3; i < argc; ++i)
                wanted = wanted || std::strcmp(argv[i], site.name) == 0;
            if (!wanted)
                continue;
            for (int f = 0; f < frames; ++f) {
                Record r;
                site.run(r, elapsed[f], f);
                std::printf("%s %d %ld 0x%08x 0x%08x\n", site.name, f, r.calls, r.raw, r.used);
            }
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "detail") == 0) {
        const int frame = std::atoi(argv[3]);
        if (frame < 0 || frame > 10000000) {
            std::fprintf(stderr, "libm-probe: FRAME from 0 to 10000000\n");
            return 2;
        }
        for (const Site& site : sites) {
            if (std::strcmp(site.name, argv[2]) != 0)
                continue;
            Record r;
            r.detail = true;
            site.run(r, captureElapsed(frame + 1)[frame], frame);
            return 0;
        }
        std::fprintf(stderr, "libm-probe: no site %s\n", argv[2]);
        return 2;
    }
    std::fprintf(stderr, "usage: libm-probe digests [FRAMES [SITE...]] | libm-probe detail SITE FRAME\n");
    return 2;
}
