// The desktop icon painter and its PNG files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/pictures/CairoHandles.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Icon.h"

namespace {

constexpr int SIZES[] = {48, 128, 256};

RgbaImage paintedIcon(int size)
{
    Canvas canvas(size, size);
    paintIcon(canvas.context(), size);
    return canvas.image();
}

// The pixel at `fraction` of the icon's width from its centre, in the
// direction `degrees` (0: right, 90: down).
const Rgba& polar(const RgbaImage& icon, double fraction, double degrees)
{
    const double radians = degrees * 3.14159265358979 / 180;
    const double centre = icon.width / 2.0;
    const int x = int(centre + fraction * icon.width * std::cos(radians));
    const int y = int(centre + fraction * icon.width * std::sin(radians));
    return icon.at(x, y);
}

int brightness(const Rgba& p)
{
    return (p.r + p.g + p.b) / 3;
}

bool fileExists(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

}   // namespace

// The rounded square leaves its corners clear, so the icon sits on any
// panel colour, and is opaque inside.
TEST(Icon, roundedTileIsClearAtTheCornersAndOpaqueInside)
{
    for (int size : SIZES) {
        SCOPED_TRACE(size);
        const RgbaImage icon = paintedIcon(size);
        const int last = size - 1;
        for (const Rgba& corner : {icon.at(0, 0), icon.at(last, 0), icon.at(0, last), icon.at(last, last)}) {
            EXPECT_EQ(corner.a, 0);
        }
        EXPECT_EQ(icon.at(size / 2, size / 8).a, 255);   // between the frame and the flake
        EXPECT_EQ(icon.at(size / 8, size / 2).a, 255);
    }
}

// Six white arms at every size, dark night between them: the flake must
// still read at 48 pixels, where an arm is two or three pixels wide.
TEST(Icon, snowflakeArmsStandOutAtEverySize)
{
    for (int size : SIZES) {
        SCOPED_TRACE(size);
        const RgbaImage icon = paintedIcon(size);
        for (int arm = 0; arm < 6; ++arm) {
            const double along = arm * 60.0;
            EXPECT_GE(brightness(polar(icon, 0.25, along)), 200) << "arm " << arm;
            EXPECT_LE(brightness(polar(icon, 0.40, along + 30)), 120) << "between arms " << arm;
        }
    }
}

TEST(Icon, pngFileHoldsTheIconAtItsSize)
{
    std::string error;
    ASSERT_TRUE(writeIconPng(48, "icon-48.png", error)) << error;
    SurfaceHandle png(cairo_image_surface_create_from_png("icon-48.png"));
    ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png.get()), 48);
    EXPECT_EQ(cairo_image_surface_get_height(png.get()), 48);
    EXPECT_EQ(cairo_image_surface_get_format(png.get()), CAIRO_FORMAT_ARGB32) << "the corners need alpha";
    std::remove("icon-48.png");
}

TEST(Icon, badSizeOrFolderIsAnErrorWithoutAFile)
{
    struct Case {
        int size;
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {0, "icon-bad.png", "outside 16 to 1024"},
        {-48, "icon-bad.png", "outside 16 to 1024"},
        {4096, "icon-bad.png", "outside 16 to 1024"},
        {48, "no-such-folder/icon.png", "cannot write no-such-folder/icon.png"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(writeIconPng(c.size, c.path, error)) << c.size << " " << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(fileExists(c.path));
    }
}
