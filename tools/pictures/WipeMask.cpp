#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "tools/pictures/DeterministicRandom.h"
#include "tools/pictures/Pictures.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

struct Flake {
    double x, y, radius, turn;
};

// 1 at a flake's centre, falling to 0 at its six-pointed outline.
double flakeField(const Flake& flake, double x, double y)
{
    double dx = x - flake.x, dy = y - flake.y;
    double distance = std::sqrt(dx * dx + dy * dy);
    if (distance >= flake.radius) {
        return 0;
    }
    double phi = std::atan2(dy, dx) + flake.turn;
    double arms = 0.42 + 0.58 * std::pow(std::fabs(std::cos(3 * phi)), 6);
    return std::max(0.0, 1 - distance / (flake.radius * arms));
}

// Reveal order before equalising: a three-armed swirl opening from the
// centre, strong enough to read as a spiral, with snowflakes that the swirl
// reaches last, so the outgoing scene melts away into snowflake shapes.
std::vector<double> revealOrder()
{
    DeterministicRandom rng(0x3191u);
    std::vector<Flake> flakes;
    for (int i = 0; i < 16; ++i) {
        flakes.push_back({rng.range(40, 600), rng.range(40, 440), rng.range(34, 62), rng.range(0, PI)});
    }
    std::vector<double> order(size_t(WIDTH) * HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            double dx = x - WIDTH / 2.0, dy = y - HEIGHT / 2.0;
            double r = std::sqrt(dx * dx + dy * dy) / 400.0;
            double theta = std::atan2(dy, dx);
            double swirl = r + 0.2 * std::sin(3 * theta + 11 * r) * std::min(1.0, r * 4);
            double value = 1 - swirl;
            double bloom = 0;
            for (const Flake& flake : flakes) {
                bloom = std::max(bloom, flakeField(flake, x, y));
            }
            order[size_t(y) * WIDTH + size_t(x)] = value - 0.3 * bloom;
        }
    }
    return order;
}

}   // namespace

GreyImage paintWipeMask()
{
    std::vector<double> order = revealOrder();
    // Equalise: rank every pixel, so each of the 256 levels holds the same
    // number of pixels and a wipe uncovers the screen at an even pace.
    std::vector<uint32_t> ranked(order.size());
    std::iota(ranked.begin(), ranked.end(), 0u);
    std::sort(ranked.begin(), ranked.end(),
              [&](uint32_t a, uint32_t b) { return order[a] != order[b] ? order[a] < order[b] : a < b; });
    GreyImage mask(WIDTH, HEIGHT);
    for (size_t rank = 0; rank < ranked.size(); ++rank) {
        mask.levels[ranked[rank]] = uint8_t(rank * 256 / ranked.size());
    }
    return mask;
}
