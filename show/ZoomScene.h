#pragma once
#include <cstdint>

#include "show/FeedbackPair.h"

// State of the zoom scene, kept for the whole run.
struct ZoomState {
    double stepClock = 0.0;       // ms gathered towards the next feedback step
    int32_t feedbackStep = 0;     // feedback steps done
    int32_t greetCount = 0;       // changes of the quarter-row value seen
    int32_t lastQuarterRow = 0;   // the last patternRow / 4 read
};

extern ZoomState zoom;

constexpr int greetingCount = 19;
extern const char greetings[greetingCount][32];

// Gathers one frame time (ms); true when a feedback step is due, which
// counts the step and drops the remainder, so steps are at least 30 ms of
// frame time apart and at most one per frame.
bool advanceStepClock(ZoomState& state, double frameTime);

// Counts a change of the quarter-row value (patternRow / 4).
void countQuarterRow(ZoomState& state, int patternRow);

// The greeting shown for the current count.
const char* currentGreeting(const ZoomState& state);
