#pragma once

#include "tools/music/XmModule.h"

#include <cstdint>
#include <string>
#include <vector>

// Serialises an XmModule as an XM 1.04 file: header, packed patterns, then
// each instrument with its one sample, delta-coded 16-bit.
class XmWriter {
public:
    // The file's bytes, or an empty vector with `reason` set when the module
    // cannot be written (counts out of range, an order naming a missing
    // pattern, a malformed cell, envelope or sample loop).
    static std::vector<uint8_t> write(const XmModule& module, std::string& reason);

private:
    static std::string validate(const XmModule& module);
};
