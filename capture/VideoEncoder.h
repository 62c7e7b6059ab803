#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/CaptureFormat.h"
#include "capture/FrameSink.h"
#include "capture/PictureScaler.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct AVAudioFifo;
struct SwrContext;

// What the encoder makes: the container and codecs by format, the picture
// size by whole-pixel scale of the 640x480 show.
struct EncoderSettings {
    int descriptor = -1;   // the open file written from its start; stays the caller's
    std::string name;      // the file's name, for FFmpeg's messages: never opened
    CaptureFormat format = CaptureFormat::Mp4;
    int scale = 2;
};

// Encodes the show with FFmpeg's libraries at 60 frames per second:
// - Mp4: H.264 in yuv420p at constant quality (CRF 16, a fast preset, a
//   keyframe every 2 s) and AAC;
// - Mkv: FFV1 in RGB, lossless, and FLAC.
// Audio and video timestamps both count from the first frame, so they stay
// together to the sample.
class VideoEncoder : public FrameSink {
public:
    VideoEncoder();
    ~VideoEncoder() override;

    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Sets up both codecs and writes the file's header; false with failure().
    bool open(const EncoderSettings& settings);

    bool wantsPictures() const override { return true; }
    bool writeFrame(const FramePicture* picture, const int16_t* audio) override;
    bool finish() override;
    std::string failure() const override { return reason; }

private:
    struct Encoder {
        AVCodecContext* codec = nullptr;
        AVStream* stream = nullptr;
    };

    AVFormatContext* container = nullptr;
    Encoder video;
    Encoder audio;
    AVFrame* picture = nullptr;   // the scaled picture handed to the video codec
    AVFrame* sound = nullptr;     // one codec frame of audio
    AVPacket* packet = nullptr;
    SwrContext* resampler = nullptr;   // 16-bit interleaved to the codec's sample format
    AVAudioFifo* pending = nullptr;    // converted audio not yet a whole codec frame
    PictureScaler scaler;
    int64_t framesWritten = 0;
    int64_t samplesEncoded = 0;
    int audioFrameSize = 0;
    std::string reason;

    bool fail(const std::string& what, int error = 0);
    bool setCodecOption(AVCodecContext* codec, const char* name, const char* value);
    bool openVideo(const EncoderSettings& settings);
    bool openAudio(const EncoderSettings& settings);
    bool openStream(Encoder& encoder, AVCodecContext* codec);
    bool queueAudio(const int16_t* samples, int sampleFrames);
    bool encodeAudioFrames(bool flushing);
    bool encode(Encoder& encoder, AVFrame* frame);
    void close();
};
