#include "tools/pictures/PicturePainter.h"

#include "tools/pictures/ColourQuantizer.h"
#include "tools/pictures/Dither.h"
#include "tools/pictures/Pictures.h"
#include "tools/pictures/TgaWriter.h"

// The TGA types are spread over the set so that the demo's own pictures use
// every kind the reader accepts. Pictures that are prepared with per-pixel
// alpha or blurred are 32-bit; pictures that are converted to the display
// format may be anything; the font and the curtain are keyed on exact magenta
// and so must not be blended or dithered after painting; the wipe mask stays
// one grey byte per pixel. The opaque gradients and the soft layers are
// dithered to the display's 5-6-5 steps, which it would otherwise band; the
// blurred pictures are smoothed by their blur instead.
std::vector<PakFile> paintPictures()
{
    const TgaLayout raw{false, true, ""};
    const TgaLayout packed{true, true, ""};
    const TgaLayout packedBottomUp{true, false, ""};
    const TgaLayout rawWithId{false, true, "Ostrel yulemark"};

    std::vector<PakFile> files;
    files.push_back({"fond01.tga", encodeTrueColourTga(ditherTo565(paintSky()), 24, packedBottomUp)});
    files.push_back({"fond02.tga", encodeTrueColourTga(ditherLayerTo565(paintFarHills()), 32, packed)});
    files.push_back({"fond03.tga", encodeTrueColourTga(ditherLayerTo565(paintNearHills()), 32, packed)});
    files.push_back({"fond04.tga", encodeTrueColourTga(ditherLayerTo565(paintForeground()), 32, packed)});
    files.push_back({"ostrel.tga", encodeTrueColourTga(paintGroupLogo(), 32, rawWithId)});
    files.push_back({"yulemark.tga", encodeTrueColourTga(paintTitleLogo(), 32, packed)});
    files.push_back({"littleyulemark.tga", encodeTrueColourTga(paintSmallTitle(), 32, raw)});
    files.push_back({"color.tga", encodeColourMappedTga(paintColourStrip(), raw)});
    files.push_back({"logo.tga", encodeTrueColourTga(ditherTo565(paintBanner()), 24, raw)});
    files.push_back({"back.tga", encodeTrueColourTga(ditherTo565(paintScrollerBackground()), 24, raw)});
    files.push_back({"back2.tga", encodeTrueColourTga(ditherLayerTo565(paintScrollerOverlay()), 32, packed)});
    files.push_back({"xmas2.tga", encodeColourMappedTga(quantizeKeyed(paintCurtainTree(), 255), packed)});
    files.push_back({"font.tga", encodeTrueColourTga(paintGlyphFont(), 24, packed)});
    files.push_back({"wipe1.tga", encodeGreyscaleTga(paintWipeMask(), packed)});
    files.push_back({"xmasmum.tga", encodeTrueColourTga(paintMotherChristmas(), 32, packed)});
    return files;
}
