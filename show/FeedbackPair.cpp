#include "show/FeedbackPair.h"

Surface feedback[2];
