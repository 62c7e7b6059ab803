#pragma once

class Demo;

// Everything one pass reads besides the frame clock of SCREEN: where the
// music stands and whether Tab is held. main reads it from MUSIC and the
// keyboard; tests hand in any position without real time passing.
struct FrameInput {
    int songPosition = 0;   // order index P, sign-extended
    int patternRow = 0;     // row within the playing pattern
    bool showFps = false;
};

// The input of the pass being drawn; the scenes read the song position and
// the pattern row from here.
extern FrameInput currentFrame;

// Draws one complete frame on SCREEN without presenting it: the fall of the
// snow (from position 2), the scene the timeline chooses, and the
// frames-per-second text while asked for.
void runFrame(Demo& demo, const FrameInput& input);
