#pragma once

// How the show plays its music, the same for the viewer and the capture:
// the song in data.pak mixed by the software mixer at 44,100 Hz with 16-bit
// samples, device buffers of 4096 frames (which shape only the device, not
// the mix), 4 effect voices and no interpolation.
constexpr const char* showMusicPath = "zip:data.pak,data/noel2.xm";
constexpr int showMixRate = 44100;
constexpr int showBitsPerSample = 16;
constexpr int showDeviceBufferFrames = 4096;
constexpr int showEffectVoices = 4;
constexpr bool showInterpolates = false;
