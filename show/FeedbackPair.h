#pragma once
#include "media/Surface.h"

// The zoom scene's ping-pong pictures, 512x512 in the display format:
// feedback[feedbackStep % 2] is the current one. Created with the Demo's
// work surfaces and kept for the whole run; whoever ends the show releases
// them, with the display, before SDL stops. Built after SCREEN, so that a
// pair still holding pictures at exit is released while the display object
// stands, its lines before "SCREEN --".
using FeedbackPair = Surface[2];
FeedbackPair& feedbackPair();
extern FeedbackPair& feedback;
