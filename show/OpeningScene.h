#pragma once
#include <cstdint>

// State of the opening scene, kept for the whole run.
struct OpeningState {
    int32_t slideX = 0;      // pixels the group logo has slid right (and layer4 in)
    int32_t logoFrame = 0;   // groupLogoFrames index while sliding, 0..15
    int32_t flyX = -640;     // x of the title logo, -640..0
};

extern OpeningState opening;

constexpr int memberCount = 4;
extern const char* const memberNames[memberCount];

// Blur frame 0..15 of the pulsing logos at animation time `elapsed` (ms):
// a 1.26 s sine that rests at 0 while below -0.4.
int openingPulse(double elapsed);

// Whether the slide has ended: layer4 then stays where it is and the group
// logo is gone.
bool slideOver(const OpeningState& state);

// One frame of the slide. True while the group logo is still sliding: it is
// then drawn at the new slideX with frame logoFrame. slideX stops at 640,
// however long the frame.
bool advanceSlide(OpeningState& state, int pulse, double frameTime);

// One frame of the title's fly-in from the left, stopping at x = 0.
void advanceFlyIn(OpeningState& state, double frameTime);

// The member whose name shows at this pattern row: each for 4 rows, in turn.
int memberNameIndex(int patternRow);
