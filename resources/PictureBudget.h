#pragma once
#include <cstddef>
#include <unordered_map>

struct SDL_Surface;

// One memory budget shared by every decoded picture of the process. A TGA
// or BMP of a few kilobytes can ask for a picture of hundreds of megabytes,
// and a data.pak of such members would otherwise hold gigabytes; so each
// picture is checked against what all pictures hold before it is allocated,
// and counted until it is freed. Main thread only, as all picture work is.
class PictureBudget {
public:
    // The real pictures with their precalculated frames take about 80 MB.
    static constexpr size_t defaultLimit = size_t(256) << 20;

    explicit PictureBudget(size_t limit = defaultLimit) : limit_(limit) {}

    // True when a picture of `bytes` more keeps all pictures within the
    // limit. A refusal is counted, and its figures kept for refusalText().
    bool admits(size_t bytes);
    // Counts a surface just made as held, by the bytes of its pixels, until
    // forget(). Holding one surface twice counts it once.
    void hold(const SDL_Surface* surface);
    // The same for anything else made from a picture (its runs), by the
    // bytes given.
    void hold(const void* owner, size_t bytes);
    // Gives back what the surface or owner held; one never held is ignored.
    void forget(const void* owner);

    size_t held() const { return held_; }
    size_t limit() const { return limit_; }
    void setLimit(size_t limit) { limit_ = limit; }
    unsigned refusals() const { return refusals_; }
    // Why the last refusal was made, ready to stand in a message.
    const char* refusalText() const { return refusalText_; }

private:
    size_t limit_;
    size_t held_ = 0;
    unsigned refusals_ = 0;
    char refusalText_[160] = "";
    std::unordered_map<const void*, size_t> pictures_;
};

// The budget all pictures of the process share. Built on first use and never
// destroyed, so it outlives every picture: Surfaces with static storage give
// theirs back during static destruction, whatever order that runs in.
PictureBudget& pictureBudget();

// Bytes of a width x height picture of bytesPerPixel, rows padded to four
// bytes as SDL lays them out; 0 for an empty or negative size. Saturates
// instead of overflowing.
size_t pictureBytes(long width, long height, int bytesPerPixel);
