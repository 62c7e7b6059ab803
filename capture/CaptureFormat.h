#pragma once

// The kinds of file a capture writes, chosen by the file's extension
// (compared without regard to case).
enum class CaptureFormat {
    Wav,   // the audio alone: 16-bit PCM, 44,100 Hz, stereo
    Mp4,   // H.264 (yuv420p, constant quality) and AAC
    Mkv,   // the archive copy: lossless FFV1 (RGB) and FLAC
};

// False when the path has none of the extensions .wav, .mp4 or .mkv.
bool captureFormatFor(const char* path, CaptureFormat& format);

// The extensions accepted, for messages: ".wav, .mp4 or .mkv".
const char* captureExtensions();
