#pragma once
#include <cstdint>
#include <vector>

// A four-channel ProTracker module (M.K.) composed in code: a looped
// square lead, a looped saw bass, an unlooped noise drum, and an
// arpeggiated channel with volume slides, over two patterns played
// twice. Enough of the mixer's paths (loops, one-shots, effects, panning)
// for two builds of the module library to show whether they mix alike.
std::vector<uint8_t> smallModule();
