#pragma once

#include "tools/pictures/Image.h"

// One painter per picture of data.pak; every picture is 640 by 480 unless
// its comment says otherwise.

RgbaImage paintSky();                  // fond01: opaque night sky, moon, stars
RgbaImage paintFarHills();             // fond02: pale far hills, transparent above
RgbaImage paintNearHills();            // fond03: nearer hills, firs, lit windows
RgbaImage paintForeground();           // fond04: snow bank, lantern, tall firs at the sides
RgbaImage paintGroupLogo();            // ostrel: the group's name across the middle
RgbaImage paintTitleLogo();            // yulemark: the title in the top third, clear below
RgbaImage paintSmallTitle();           // littleyulemark, 224x64: corner title
IndexedImage paintColourStrip();       // color, 512x16: glowing palette, 8-bit map
RgbaImage paintBanner();               // logo, 128x480: opaque right-hand strip
RgbaImage paintScrollerBackground();   // back: opaque, darker sky
RgbaImage paintScrollerOverlay();      // back2: fades, frost, snowy ledge
RgbaImage paintCurtainTree();          // xmas2, 280x400: keyed on magenta
RgbaImage paintMotherChristmas();      // xmasmum: opaque only in columns 320 to 425
RgbaImage paintGlyphFont();            // font, 3072x38: 96 cells keyed on magenta
GreyImage paintWipeMask();             // wipe1: reveal order, brightest first
