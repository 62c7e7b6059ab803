#pragma once
// One whole Demo per test program, built from the generated data.pak on
// SDL's dummy display, and shut down as main does.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "media/Screen.h"
#include "show/Demo.h"
#include "show/Snowfall.h"
#include "show/ZoomScene.h"

// The demo reads data.pak from its working directory: the generated one is
// linked there.
inline void linkDataPak()
{
    if (access("data.pak", R_OK) != 0) {
        ASSERT_EQ(access(YULEMARK_DATA_PAK, R_OK), 0) << "missing " << YULEMARK_DATA_PAK;
        ASSERT_EQ(symlink(YULEMARK_DATA_PAK, "data.pak"), 0);
    }
}

class DemoFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        linkDataPak();
        demo_ = std::make_unique<Demo>();
    }

    static void TearDownTestSuite()
    {
        feedback[0].release();
        feedback[1].release();
        SCREEN.release();
        demo_.reset();
        SDL_Quit();
    }

    void SetUp() override
    {
        ASSERT_NE(demo_, nullptr);
        ASSERT_NE(SCREEN.surface, nullptr);
    }

    Demo& demo() { return *demo_; }

    // Keeps every flake far above the screen, where it neither shows nor respawns.
    static void parkFlakes()
    {
        for (Flake& flake : flakes) {
            flake.y = -100000.0;
        }
    }

    static void clearSurface(SDL_Surface* s) { SDL_FillRect(s, nullptr, 0); }

    // A copy of SCREEN's 16-bit pixels, row by row.
    static std::vector<uint16_t> snapshot()
    {
        const SDL_Surface* s = SCREEN.surface;
        std::vector<uint16_t> pixels(static_cast<size_t>(s->w) * s->h);
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            std::copy(row, row + s->w, pixels.begin() + static_cast<ptrdiff_t>(y) * s->w);
        }
        return pixels;
    }

    struct Box {
        int left = 640, top = 480, right = -1, bottom = -1;   // inclusive; empty when right < left
        int count = 0;
        bool empty() const { return count == 0; }
    };

    // Bounding box of the pixels that differ between two snapshots.
    static Box difference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
    {
        Box box;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (a[y * 640 + x] != b[y * 640 + x]) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                    ++box.count;
                }
            }
        }
        return box;
    }

private:
    static inline std::unique_ptr<Demo> demo_;
};
