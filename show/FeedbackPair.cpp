#include "show/FeedbackPair.h"

#include "media/Screen.h"

FeedbackPair& feedbackPair()
{
    theScreen();   // built first, so destroyed after the pair
    static FeedbackPair pair;
    return pair;
}

FeedbackPair& feedback = feedbackPair();
