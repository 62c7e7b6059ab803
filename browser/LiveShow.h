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

// For the page's tests: the frames drawn since the show started (compared
// with the browser's own animation frames), where the song stands (order
// times 1000 plus row; -1 before it is loaded), and the CRC-32 of the
// picture last drawn, row by row as the golden lines take it (compared with
// the canvas read back).
extern "C" int yulemark_frames();
extern "C" int yulemark_song_place();
extern "C" unsigned yulemark_screen_sum();
