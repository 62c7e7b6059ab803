/*
 * Tests the picture budget, which caps the total bytes of pictures held at once. admits() checks a
 * proposed size against the limit less what is held, counting each refusal and keeping a refusal
 * text. hold() and forget() charge and release a surface's bytes, counting each surface once.
 * pictureBytes() and bmpPictureBytes() must estimate exactly the pitch times height that SDL
 * allocates, and loadTGA must consult the shared pictureBudget() before decoding without charging
 * it. Tests that change the shared limit use SharedBudgetLimit, so the earlier limit comes back
 * when the scope ends.
 */
#include "resources/PictureBudget.h"
#include "resources/BmpSize.h"
#include "resources/TgaReader.h"

#include "tests/support/TgaBuilder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

// Deleter for Picture; unique_ptr calls it only for a non-null pointer, so a failed create or
// decode needs no special case.
struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

Picture makePicture(int width, int height, int depth)
{
    // Zero masks let SDL pick the default format for the depth; the result is null if SDL cannot
    // make the surface.
    return Picture(SDL_CreateRGBSurface(0, width, height, depth, 0, 0, 0, 0));
}

TEST(PictureBudgetTest, AdmitsUpToTheLimitAndCountsWhatIsHeld)
{
    PictureBudget budget(1000);
    Picture picture = makePicture(10, 10, 32);   // 400 bytes
    ASSERT_NE(picture, nullptr);

    // Nothing is held yet, so the whole limit of 1000 is admitted and one byte more is refused.
    EXPECT_TRUE(budget.admits(1000));
    EXPECT_FALSE(budget.admits(1001));
    EXPECT_EQ(budget.refusals(), 1u);
    budget.hold(picture.get());
    budget.hold(picture.get());   // counted once
    EXPECT_EQ(budget.held(), 400u);
    // With 400 held, 600 more reaches the limit of 1000 exactly and is admitted; 601 passes it and
    // is the second refusal.
    EXPECT_TRUE(budget.admits(600));
    EXPECT_FALSE(budget.admits(601));
    EXPECT_EQ(budget.refusals(), 2u);
    // Regression guard: a huge request must not wrap around the sum.
    EXPECT_FALSE(budget.admits(SIZE_MAX));
    // SIZE_MAX - 399 plus the 400 held would wrap to 0 in size_t arithmetic, so a sum taken
    // naively would admit it; both huge requests must be refused, bringing refusals to 4.
    EXPECT_FALSE(budget.admits(SIZE_MAX - 399));
    EXPECT_EQ(budget.refusals(), 4u);
    // rfind from position 0 matches only at the start, so this checks that the text begins with
    // the prefix.
    EXPECT_EQ(std::string(budget.refusalText()).rfind("pictures too large: ", 0), 0u) << budget.refusalText();

    Picture stranger = makePicture(4, 4, 8);
    budget.forget(stranger.get());   // never held: nothing changes
    budget.forget(nullptr);
    EXPECT_EQ(budget.held(), 400u);
    budget.forget(picture.get());
    // The second forget of the same surface must not take held below zero.
    budget.forget(picture.get());
    EXPECT_EQ(budget.held(), 0u);
    EXPECT_TRUE(budget.admits(1000));
}

TEST(PictureBudgetTest, RefusalTextGivesTheFigures)
{
    // A limit of 256 MiB.
    PictureBudget budget(size_t(256) << 20);
    Picture picture = makePicture(1024, 64, 32);   // 256 KiB
    budget.hold(picture.get());
    // 256 MiB more on top of 256 KiB held passes the limit, although the request alone equals it.
    EXPECT_FALSE(budget.admits(size_t(256) << 20));
    // The held 256 KiB is 0.25 MiB, shown with one decimal as 0.2.
    EXPECT_STREQ(budget.refusalText(),
                 "pictures too large: 256.0 MiB more on top of 0.2 MiB held would pass the 256.0 MiB "
                 "allowed for all pictures together");
    budget.forget(picture.get());
}

// The estimate made before allocating must be what SDL then allocates, or
// the budget would drift from the pictures really held.
TEST(PictureBudgetTest, PictureBytesMatchSdlsLayout)
{
    for (int depth : {8, 16, 24, 32})
        for (int width = 1; width <= 9; ++width) {
            Picture picture = makePicture(width, 3, depth);
            ASSERT_NE(picture, nullptr);
            // pictureBytes takes bytes per pixel rather than bits, so it must reproduce SDL's
            // padded pitch; for example, 5 pixels at 24 bits is 15 bytes, which SDL pads to 16.
            EXPECT_EQ(pictureBytes(width, 3, depth / 8), size_t(picture->pitch) * 3)
                << width << " wide at " << depth << " bits";
        }
    // 8192 * 8192 * 4 is exactly 256 MiB.
    EXPECT_EQ(pictureBytes(8192, 8192, 4), size_t(256) << 20);
    // A zero or negative dimension gives 0 bytes.
    EXPECT_EQ(pictureBytes(0, 5, 4), 0u);
    EXPECT_EQ(pictureBytes(5, -1, 4), 0u);
    EXPECT_EQ(pictureBytes(LONG_MAX, LONG_MAX, 4), SIZE_MAX);   // saturates, never wraps
    // Even a single row of LONG_MAX pixels at 4 bytes overflows and must saturate.
    EXPECT_EQ(pictureBytes(LONG_MAX, 1, 4), SIZE_MAX);
}

// Restores the shared budget's limit when a test is done with it.
class SharedBudgetLimit {
public:
    // Reads the current limit before replacing it, so the destructor can put it back.
    explicit SharedBudgetLimit(size_t limit) : saved_(pictureBudget().limit()) { pictureBudget().setLimit(limit); }
    ~SharedBudgetLimit() { pictureBudget().setLimit(saved_); }

private:
    size_t saved_;
};

// Wraps the bytes in a read-only memory stream; the stream is closed here after loadTGA has
// finished with it.
Picture decodeTga(const Bytes& file)
{
    SDL_RWops* stream = SDL_RWFromConstMem(file.data(), int(file.size()));
    Picture picture(loadTGA(stream));
    SDL_RWclose(stream);
    return picture;
}

// A picture of width x height in repeat packets of one grey.
Bytes greyTga(uint16_t width, uint16_t height)
{
    // Type 11 is run-length greyscale; every pixel is value 7, encoded one byte per pixel.
    return TgaBuilder(11, width, height, 8).pixels(runLengthEncode(Bytes(size_t(width) * height, 7), 1)).bytes();
}

TEST(PictureBudgetTest, TgaReaderConsultsTheSharedBudget)
{
    Picture held = makePicture(64, 64, 32);   // 16 KiB already held
    pictureBudget().hold(held.get());
    const size_t before = pictureBudget().held();
    {
        // Leaves room for exactly 4096 bytes more, so the 64 x 64 grey picture (pitch 64) fits and
        // the 64 x 65 one (4160 bytes) is refused.
        SharedBudgetLimit limit(before + 64 * 64);
        const unsigned refusals = pictureBudget().refusals();
        Picture fits = decodeTga(greyTga(64, 64));
        ASSERT_NE(fits, nullptr);
        EXPECT_EQ(pictureBudget().held(), before);   // consulted, not charged
        EXPECT_EQ(decodeTga(greyTga(64, 65)), nullptr);
        EXPECT_EQ(pictureBudget().refusals(), refusals + 1);
    }
    // Releases the surface held above, so the shared budget returns to its earlier count.
    pictureBudget().forget(held.get());
}

// A BMP header of the Windows form (40-byte info header) or the OS/2 form.
Bytes bmpHeader(int32_t width, int32_t height, uint16_t bits, bool os2 = false)
{
    // Bytes 2 to 13 hold the file size, the reserved field and a pixel offset of 54, all
    // little-endian.
    Bytes bytes = {'B', 'M'};
    // Appends value as count little-endian bytes; bytes past the fourth are zero, which lets
    // put(0, 24) write a run of zeros.
    auto put = [&bytes](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(i < 4 ? uint8_t(value >> (8 * i)) : 0);
    };
    put(0, 4);
    put(0, 4);
    put(54, 4);
    if (os2) {
        // The 12-byte OS/2 header has 16-bit width and height.
        put(12, 4);
        put(uint32_t(width), 2);
        put(uint32_t(height), 2);
        put(1, 2);
        put(bits, 2);
    } else {
        put(40, 4);
        put(uint32_t(width), 4);
        put(uint32_t(height), 4);
        put(1, 2);
        put(bits, 2);
        // Zeros for the rest of the 40-byte header: 4 + 4 + 4 + 2 + 2 + 24.
        put(0, 24);
    }
    return bytes;
}

TEST(PictureBudgetTest, BmpSizeComesFromTheHeader)
{
    // Each expected size is the padded row length times the rows; for example, 5 pixels at 24 bits
    // gives 15 bytes, padded to 16. The 1-bit case decodes to one byte per pixel, so 9 becomes 12,
    // and a negative height still counts 3 rows.
    const struct {
        const char* what;
        Bytes file;
        size_t bytes;
    } cases[] = {
        {"8-bit", bmpHeader(30000, 30000, 8), size_t(30000) * 30000},
        {"24-bit rows padded", bmpHeader(5, 3, 24), 16 * 3},
        {"top row first", bmpHeader(5, -3, 32), 20 * 3},
        {"1-bit decodes to 8", bmpHeader(9, 2, 1), 12 * 2},
        {"16-bit", bmpHeader(3, 1, 16), 8},
        {"OS/2 header", bmpHeader(6, 2, 24, true), 20 * 2},
        {"not a BMP", TgaBuilder(2, 5, 5, 24).bytes(), 0},
        {"header cut short", Bytes{'B', 'M', 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_RWops* stream = SDL_RWFromConstMem(c.file.data(), int(c.file.size()));
        // Starts at position 0 so that the tell below shows whether bmpPictureBytes put the stream
        // back.
        SDL_RWseek(stream, 0, RW_SEEK_SET);
        EXPECT_EQ(bmpPictureBytes(stream), c.bytes);
        EXPECT_EQ(SDL_RWtell(stream), 0);   // left where it was
        SDL_RWclose(stream);
    }
    // A null stream gives 0 rather than failing.
    EXPECT_EQ(bmpPictureBytes(nullptr), 0u);
}

TEST(PictureBudgetTest, BmpSizeIsWhatSdlMakes)
{
    for (int depth : {8, 24, 32}) {
        SCOPED_TRACE(depth);
        Picture original = makePicture(7, 5, depth);
        ASSERT_NE(original, nullptr);
        // Writes a real file named sized.bmp into the working directory, so the estimate is
        // checked against SDL's own writer and reader.
        ASSERT_EQ(SDL_SaveBMP(original.get(), "sized.bmp"), 0) << SDL_GetError();
        SDL_RWops* stream = SDL_RWFromFile("sized.bmp", "rb");
        ASSERT_NE(stream, nullptr);
        // The estimate is taken first on the same stream; it leaves the position unchanged, so the
        // load below still starts at the header.
        const size_t expected = bmpPictureBytes(stream);
        // Passing 1 makes SDL_LoadBMP_RW close the stream.
        Picture loaded(SDL_LoadBMP_RW(stream, 1));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(expected, size_t(loaded->pitch) * size_t(loaded->h));
    }
}

}   // namespace
