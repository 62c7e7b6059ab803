#pragma once

#include <vector>

#include "tools/pictures/PakFile.h"

// Every picture of the demo as a TGA file named by its bare file name
// ("fond01.tga", ...), in a fixed order. Deterministic: the same bytes on
// every call and every build.
std::vector<PakFile> paintPictures();
