#pragma once

// The show as a browser tab plays it. The pictures are prepared as soon as
// the program has loaded (it takes a moment, and the page shows its card
// meanwhile); the visitor's click then starts it, because a browser gives
// sound only to a page that was clicked: the audio device opens inside the
// click, the song starts, and from then on one frame is drawn per animation
// frame of the browser, which paces it as the display's refresh does.
//
// Keys: Tab, held over the show, shows the frames-per-second counter as on
// the desktop. Escape ends nothing here (the page uses it to leave
// fullscreen), and nor does a close request: closing the tab ends the show.

// Builds the Demo; false, after reporting the error, when it cannot be built.
bool prepareLiveShow();

// Called from the page's Play click (exported to JavaScript): opens the
// audio device, loads and starts the song and runs the frame loop. Once.
extern "C" void yulemark_play();

// Frames drawn since the show started: for the page's tests, which compare
// it with the browser's own animation frames.
extern "C" int yulemark_frames();
