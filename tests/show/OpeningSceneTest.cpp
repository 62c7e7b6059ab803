#include <gtest/gtest.h>

#include "DemoFixture.h"
#include "show/Frame.h"
#include "show/OpeningScene.h"

namespace {

// The opening draws its layers from pictures composed ahead of time. These
// tests draw the same frame the plain way, every layer blended in turn with
// the snow plotted between them, and want the very same pixels.
class OpeningLayers : public DemoFixture {
protected:
    void SetUp() override
    {
        DemoFixture::SetUp();
        SCREEN.elapsed = 4321.5;
        SCREEN.frameTime = 20.0;
    }

    // Flakes all over the screen, some cut by its edges, none respawning.
    static void spreadFlakes()
    {
        for (int i = 0; i < flakeCount; ++i) {
            flakes[i] = Flake{static_cast<double>((i * 37) % 640), static_cast<double>((i * 13) % 481) - 0.5,
                              static_cast<double>(30 + i % 40)};
        }
    }

    void drawEveryLayerInTurn(int songPosition, OpeningState state)
    {
        Demo& d = demo();
        const int pulse = openingPulse(SCREEN.elapsed);
        d.layer1.draw(SCREEN, 0, 0);
        d.layer2.draw(SCREEN, 0, 0);
        if (songPosition < 2) {
            d.layer3.draw(SCREEN, 0, 0);
            d.groupLogoFrames[pulse].draw(SCREEN, 0, 0);
            return;
        }
        d.drawSnowSmall();
        d.layer3.draw(SCREEN, 0, 0);
        d.drawSnowLarge();
        d.layer4.draw(SCREEN, 640 - state.slideX, 0);
        if (advanceSlide(state, pulse, SCREEN.frameTime)) {
            d.groupLogoFrames[state.logoFrame].draw(SCREEN, state.slideX, 0);
        }
    }

    std::vector<uint16_t> plainFrame(int songPosition, const OpeningState& state)
    {
        spreadFlakes();
        clearSurface(SCREEN.surface);
        drawEveryLayerInTurn(songPosition, state);
        return snapshot();
    }

    std::vector<uint16_t> sceneFrame(int songPosition, const OpeningState& state)
    {
        spreadFlakes();
        clearSurface(SCREEN.surface);
        opening = state;
        currentFrame.songPosition = songPosition;
        demo().drawOpening();
        return snapshot();
    }
};

TEST_F(OpeningLayers, ComposedLayersGiveThePixelsOfBlendingEachLayerEveryFrame)
{
    struct Case {
        int songPosition;
        int32_t slideX;
    };
    // Still opening; mid-slide; layer4 at rest at 0, then past the edge by an
    // overshoot, then at another rest place (the composed pictures follow it).
    const Case cases[] = {{0, 0}, {3, 300}, {3, 640}, {4, 646}, {3, 700}, {4, 646}};
    for (const Case& c : cases) {
        const OpeningState state{c.slideX, 15, -640};
        const auto plain = plainFrame(c.songPosition, state);
        const auto scene = sceneFrame(c.songPosition, state);
        const Box box = difference(plain, scene);
        EXPECT_TRUE(box.empty()) << "P=" << c.songPosition << " slideX=" << c.slideX << ": " << box.count
                                 << " pixels differ from (" << box.left << "," << box.top << ")";
    }
}

TEST_F(OpeningLayers, SnowShowsThroughTheLayersAboveIt)
{
    // Guards the test above: the spread flakes change the frame, so an
    // equal frame means equal flakes.
    const OpeningState resting{646, 15, -640};
    const auto withSnow = sceneFrame(3, resting);
    parkFlakes();
    clearSurface(SCREEN.surface);
    opening = resting;
    demo().drawOpening();
    EXPECT_GT(difference(withSnow, snapshot()).count, 1000);
}

}   // namespace
