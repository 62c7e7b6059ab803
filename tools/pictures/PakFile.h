#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One member of data.pak: its name inside the archive and its bytes.
struct PakFile {
    std::string name;
    std::vector<uint8_t> bytes;
};
