#pragma once

// The music in a browser, played by an AudioWorklet: mixed on the main
// thread a few device buffers ahead of what is heard, into a queue that the
// worklet drains on the browser's audio thread. Nothing there waits for the
// main thread: SDL 2's own output (a ScriptProcessorNode) plays silence for
// every moment its main-thread callback is late or runs long, which a busy
// machine turns into audible gaps; here a busy page or machine costs no sound
// for as long as the queue lasts (two device buffers, 186 ms and more).
// What is mixed does not change: the same callback SDL's device calls, in
// buffers of the device's size, 16-bit stereo at the show's rate, which the
// AudioContext runs at.

// Opens the output; called inside the visitor's click, as browsers start
// sound only from one. False when the browser has no AudioWorklet (an old
// browser, or a page not served from a secure origin): SDL's device plays.
bool openWorkletOutput(int frequency, int bufferFrames);

// Mixes device buffers until the queue holds two of them; called every
// animation frame and whenever the worklet reports what it has played.
void feedWorkletOutput();
