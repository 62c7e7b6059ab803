// A Surface's two shares of the picture budget, each on a budget of its own:
// the account of its own pixels and the runs it keeps.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "media/Error.h"
#include "media/KeptRuns.h"
#include "media/PictureAccount.h"
#include "resources/PictureBudget.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

Picture picture16(int width, int height)
{
    return Picture(SDL_CreateRGBSurface(0, width, height, 16, 0xF800, 0x07E0, 0x001F, 0));
}

// Runs of a given size that draw nothing.
class FixedRuns : public PictureRuns {
public:
    explicit FixedRuns(size_t bytes) : bytes_(bytes) {}
    size_t bytes() const override { return bytes_; }
    bool blit(const SDL_Surface&, const SDL_Rect&, SDL_Surface&, const SDL_Rect&) const override { return false; }

private:
    size_t bytes_;
};

std::string admitted(PictureAccount& account, const char* name, int width, int height, int bytesPerPixel)
{
    try {
        account.admit(name, width, height, bytesPerPixel);
    } catch (const Error& error) {
        return error.message;
    }
    return "admitted";
}

TEST(PictureAccountTest, AdmitsWhatFitsBesideAllHeldAndRefusesTheRestByName)
{
    PictureBudget budget(1000);
    Picture held = picture16(10, 10);   // 200 bytes
    budget.hold(held.get());
    PictureAccount account(budget);
    struct Case {
        int width, height, bytesPerPixel;
        bool fits;
    };
    const Case cases[] = {
        {20, 10, 4, true},      // 800 bytes: exactly the rest
        {21, 10, 4, false},     // 840
        {1, 1, 3, true},        // rows padded to 4 bytes
        {0, 100000, 4, true},   // no pixels, nothing to hold
        {-5, 10, 4, true},    {100000, 100000, 4, false},
    };
    for (const Case& c : cases) {
        const std::string answer = admitted(account, "zip:data.pak,data/big.tga", c.width, c.height, c.bytesPerPixel);
        if (c.fits) {
            EXPECT_EQ(answer, "admitted") << c.width << "x" << c.height;
        } else {
            EXPECT_EQ(answer.rfind("Cannot Load Bitmap: 'zip:data.pak,data/big.tga' (pictures too large: ", 0), 0u)
                << answer;
        }
    }
    EXPECT_EQ(account.refusals(), 2u);
    EXPECT_EQ(budget.held(), 200u) << "asking holds nothing";
}

TEST(PictureAccountTest, CountsOneSurfaceAtATimeUntilGivenBack)
{
    PictureBudget budget(1 << 20);
    Picture first = picture16(10, 10);    // 200 bytes
    Picture second = picture16(20, 10);   // 400 bytes
    {
        PictureAccount account(budget);
        account.count(first.get());
        EXPECT_EQ(budget.held(), 200u);
        EXPECT_EQ(account.counted(), first.get());
        account.count(second.get());   // a converted copy replaces the first
        EXPECT_EQ(budget.held(), 400u);
        account.giveBack();
        account.giveBack();   // twice gives back once
        EXPECT_EQ(budget.held(), 0u);
        EXPECT_EQ(account.counted(), nullptr);
        account.count(nullptr);   // a failed creation counts nothing
        EXPECT_EQ(budget.held(), 0u);
        account.count(first.get());
    }
    EXPECT_EQ(budget.held(), 0u) << "an account ends by giving back what it counted";
}

TEST(KeptRunsTest, KeepsRunsOnlyWithinTheBudgetAndGivesThemBack)
{
    PictureBudget budget(1000);
    struct Case {
        const char* what;
        size_t heldBefore;   // bytes the budget holds from elsewhere
        size_t runBytes;     // 0: no runs at all
        bool kept;
    };
    const Case cases[] = {
        {"runs that fit", 0, 1000, true},
        {"runs that fit beside others", 600, 400, true},
        {"runs one byte too large", 600, 401, false},
        {"no runs (a picture of another kind)", 0, 0, false},
    };
    for (const Case& c : cases) {
        Picture other = c.heldBefore ? picture16(int(c.heldBefore / 2), 1) : nullptr;   // 2 bytes a pixel
        budget.hold(other.get());
        const size_t before = budget.held();
        {
            KeptRuns kept(budget);
            std::unique_ptr<PictureRuns> runs;
            if (c.runBytes)
                runs = std::make_unique<FixedRuns>(c.runBytes);
            EXPECT_EQ(kept.keep(std::move(runs)), c.kept) << c.what;
            EXPECT_EQ(kept != nullptr, c.kept) << c.what;
            EXPECT_EQ(bool(kept), c.kept) << c.what;
            EXPECT_EQ(budget.held(), before + (c.kept ? c.runBytes : 0)) << c.what;
            if (c.kept) {
                EXPECT_EQ(kept->bytes(), c.runBytes) << c.what;
            }
        }
        EXPECT_EQ(budget.held(), before) << c.what << ": destruction gives the runs back";
        budget.forget(other.get());
    }
}

// Caught: runs kept afresh beside the old ones held both against the budget.
TEST(KeptRunsTest, KeepingNewRunsOrDroppingGivesTheOldOnesBack)
{
    PictureBudget budget(1000);
    KeptRuns kept(budget);
    ASSERT_TRUE(kept.keep(std::make_unique<FixedRuns>(700)));
    ASSERT_TRUE(kept.keep(std::make_unique<FixedRuns>(900)));   // fits once the 700 are given back
    EXPECT_EQ(budget.held(), 900u);
    EXPECT_FALSE(kept.keep(std::make_unique<FixedRuns>(1001)));
    EXPECT_EQ(kept, nullptr) << "a refusal leaves no runs, not the old ones";
    EXPECT_EQ(budget.held(), 0u);
    ASSERT_TRUE(kept.keep(std::make_unique<FixedRuns>(10)));
    kept.drop();
    kept.drop();
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(budget.held(), 0u);
}

}   // namespace
