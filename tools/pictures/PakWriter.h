#pragma once

#include <string>
#include <vector>

#include "tools/pictures/PakFile.h"

// Writes the members, deflated and stamped with one fixed date, as a zip
// archive at `path`. The archive is first written beside `path` under a
// temporary name and renamed into place, so an interrupted run never leaves a
// half-written archive. Returns false with `error` set when anything fails.
bool writePak(const std::string& path, const std::vector<PakFile>& members, std::string& error);
