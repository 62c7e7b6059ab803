#include "capture/VideoEncoder.h"

#include <algorithm>

#include "capture/DescriptorIo.h"
#include "capture/OfflineClock.h"
#include "capture/OfflineShow.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

constexpr int showWidth = 640;
constexpr int showHeight = 480;
constexpr AVRational videoTimeBase = {1, OfflineClock::framesPerSecond};
constexpr AVRational frameRate = {OfflineClock::framesPerSecond, 1};
constexpr AVRational audioTimeBase = {1, captureSampleRate};

// H.264 at constant quality: CRF 16 keeps the snow and the glyph edges. The
// preset is x264's fastest: "veryfast" needs 2.2 s of CPU per second of the
// plasma at 1280x960, "superfast" 1.4 s, this one 0.65 s, so that only it
// keeps the capture well ahead of real time on two busy cores. CABAC, which
// the preset leaves out, is put back: a quarter smaller for a fifth more
// time (measured over 15 s from the plasma's transition).
constexpr const char* h264Quality = "16";
constexpr const char* h264Preset = "ultrafast";
constexpr const char* h264Extras = "cabac=1";
constexpr int keyframeInterval = 2 * OfflineClock::framesPerSecond;
constexpr int64_t aacBitRate = 256000;
// A fixed number of encoder threads: x264 decides with its frame threads
// which references a frame may use, so its bytes depend on their number, and
// "as many as the machine has" would make the file differ from one machine
// (or CPU affinity) to the next. Four keep two cores busy.
constexpr int encoderThreads = 4;
// FFV1 version 3 codes slices in parallel.
constexpr int ffv1Version = 3;
constexpr int ffv1Slices = 4;

struct Recipe {
    const char* container;
    const char* videoCodec;
    AVPixelFormat pixelFormat;
    AVCodecID audioCodec;
};

Recipe recipeFor(CaptureFormat format)
{
    if (format == CaptureFormat::Mkv)
        return {"matroska", "ffv1", AV_PIX_FMT_0RGB32, AV_CODEC_ID_FLAC};
    return {"mp4", "libx264", AV_PIX_FMT_YUV420P, AV_CODEC_ID_AAC};
}

std::string errorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// The codec's first sample format, preferring 16-bit where it takes it.
AVSampleFormat sampleFormatFor(const AVCodec* codec)
{
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* format = codec->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
        if (*format == AV_SAMPLE_FMT_S16)
            return *format;
    }
    return codec->sample_fmts[0];
}

}   // namespace

VideoEncoder::VideoEncoder() = default;

VideoEncoder::~VideoEncoder()
{
    close();
}

bool VideoEncoder::fail(const std::string& what, int error)
{
    if (reason.empty())
        reason = error ? what + " (" + errorText(error) + ")" : what;
    return false;
}

// An option the codec does not know, or a value it refuses, would leave the
// file made otherwise than promised: that is a failure, not a default.
bool VideoEncoder::setCodecOption(AVCodecContext* codec, const char* name, const char* value)
{
    const int error = av_opt_set(codec->priv_data, name, value, 0);
    if (error < 0)
        return fail(std::string("the ") + codec->codec->name + " encoder does not take " + name + "=" + value, error);
    return true;
}

bool VideoEncoder::open(const EncoderSettings& settings)
{
    av_log_set_level(AV_LOG_ERROR);   // progress is ours to show; the codecs' statistics are noise
    const Recipe recipe = recipeFor(settings.format);
    int error = avformat_alloc_output_context2(&container, nullptr, recipe.container, settings.name.c_str());
    if (error < 0 || !container)
        return fail("cannot set up the container", error);
    // No version texts and no random identifiers (Matroska's UIDs): the same
    // show gives the same bytes.
    container->flags |= AVFMT_FLAG_BITEXACT;
    if (!openVideo(settings) || !openAudio(settings))
        return false;
    packet = av_packet_alloc();
    if (!packet)
        return fail("out of memory");
    error = attachDescriptorOutput(container, settings.descriptor);
    if (error < 0)
        return fail("out of memory", error);
    AVDictionary* options = nullptr;
    if (settings.format == CaptureFormat::Mp4)
        av_dict_set(&options, "movflags", "+faststart", 0);   // playable while it downloads
    error = avformat_write_header(container, &options);
    // The muxer takes what it knows out of the dictionary: anything left is
    // an option this FFmpeg ignored.
    const AVDictionaryEntry* ignored = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    const std::string ignoredName = ignored ? ignored->key : "";
    av_dict_free(&options);
    if (error < 0)
        return fail("cannot write the file", error);
    if (!ignoredName.empty())
        return fail("the " + std::string(recipe.container) + " muxer does not take the option " + ignoredName);
    return true;
}

bool VideoEncoder::openStream(Encoder& encoder, AVCodecContext* codec)
{
    encoder.codec = codec;
    encoder.stream = avformat_new_stream(container, nullptr);
    if (!encoder.stream)
        return fail("out of memory");
    encoder.stream->time_base = codec->time_base;
    const int error = avcodec_parameters_from_context(encoder.stream->codecpar, codec);
    if (error < 0)
        return fail("cannot describe a stream", error);
    return true;
}

bool VideoEncoder::openVideo(const EncoderSettings& settings)
{
    const Recipe recipe = recipeFor(settings.format);
    const AVCodec* codec = avcodec_find_encoder_by_name(recipe.videoCodec);
    if (!codec)
        return fail(std::string("this FFmpeg has no ") + recipe.videoCodec + " encoder");
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return fail("out of memory");
    video.codec = context;
    context->width = showWidth * settings.scale;
    context->height = showHeight * settings.scale;
    context->time_base = videoTimeBase;
    context->framerate = frameRate;
    context->pix_fmt = recipe.pixelFormat;
    context->gop_size = keyframeInterval;
    context->thread_count = encoderThreads;
    if (settings.format == CaptureFormat::Mp4) {
        if (!setCodecOption(context, "preset", h264Preset) || !setCodecOption(context, "crf", h264Quality) ||
            !setCodecOption(context, "x264-params", h264Extras))
            return false;
        context->colorspace = AVCOL_SPC_SMPTE170M;   // what the RGB to YUV conversion uses
        context->color_primaries = AVCOL_PRI_SMPTE170M;
        context->color_trc = AVCOL_TRC_SMPTE170M;
        context->color_range = AVCOL_RANGE_MPEG;
    } else {
        context->level = ffv1Version;
        context->slices = ffv1Slices;
        context->colorspace = AVCOL_SPC_RGB;
    }
    if (container->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int error = avcodec_open2(context, codec, nullptr);
    if (error < 0)
        return fail(std::string("cannot open the ") + recipe.videoCodec + " encoder", error);
    picture = av_frame_alloc();
    if (!picture)
        return fail("out of memory");
    picture->format = context->pix_fmt;
    picture->width = context->width;
    picture->height = context->height;
    error = av_frame_get_buffer(picture, 0);
    if (error < 0)
        return fail("out of memory", error);
    if (!scaler.open(showWidth, showHeight, settings.scale, recipe.pixelFormat, reason))
        return false;
    return openStream(video, context);
}

bool VideoEncoder::openAudio(const EncoderSettings& settings)
{
    const Recipe recipe = recipeFor(settings.format);
    const AVCodec* codec = avcodec_find_encoder(recipe.audioCodec);
    if (!codec)
        return fail(std::string("this FFmpeg has no ") + avcodec_get_name(recipe.audioCodec) + " encoder");
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return fail("out of memory");
    audio.codec = context;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;   // not const: swr_alloc_set_opts2 takes it so
    av_channel_layout_copy(&context->ch_layout, &stereo);
    context->sample_rate = captureSampleRate;
    context->sample_fmt = sampleFormatFor(codec);
    context->time_base = audioTimeBase;
    if (settings.format == CaptureFormat::Mp4)
        context->bit_rate = aacBitRate;
    if (container->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int error = avcodec_open2(context, codec, nullptr);
    if (error < 0)
        return fail(std::string("cannot open the ") + codec->name + " encoder", error);
    const bool anySize = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || context->frame_size <= 0;
    audioFrameSize = anySize ? samplesPerFrame : context->frame_size;

    error = swr_alloc_set_opts2(&resampler, &context->ch_layout, context->sample_fmt, captureSampleRate, &stereo,
                                AV_SAMPLE_FMT_S16, captureSampleRate, 0, nullptr);
    if (error < 0 || (error = swr_init(resampler)) < 0)
        return fail("cannot set up the audio conversion", error);
    pending = av_audio_fifo_alloc(context->sample_fmt, captureChannels, audioFrameSize + samplesPerFrame);
    sound = av_frame_alloc();
    if (!pending || !sound)
        return fail("out of memory");
    sound->format = context->sample_fmt;
    sound->nb_samples = std::max(audioFrameSize, samplesPerFrame);
    sound->sample_rate = captureSampleRate;
    av_channel_layout_copy(&sound->ch_layout, &context->ch_layout);
    error = av_frame_get_buffer(sound, 0);
    if (error < 0)
        return fail("out of memory", error);
    return openStream(audio, context);
}

bool VideoEncoder::writeFrame(const FramePicture* frame, const int16_t* samples)
{
    if (!frame)
        return fail("no picture to encode");
    int error = av_frame_make_writable(picture);
    if (error < 0)
        return fail("out of memory", error);
    scaler.scale(*frame, picture);
    picture->pts = framesWritten++;
    return encode(video, picture) && queueAudio(samples, samplesPerFrame) && encodeAudioFrames(false);
}

// Converts to the codec's sample format through `sound` (the codec does not
// hold it between calls) and keeps the samples until a codec frame is full.
bool VideoEncoder::queueAudio(const int16_t* samples, int sampleFrames)
{
    int error = av_frame_make_writable(sound);
    if (error < 0)
        return fail("out of memory", error);
    const uint8_t* input[1] = {reinterpret_cast<const uint8_t*>(samples)};
    const int converted = swr_convert(resampler, sound->data, sound->nb_samples, input, sampleFrames);
    if (converted < 0)
        return fail("cannot convert the audio", converted);
    if (av_audio_fifo_write(pending, reinterpret_cast<void**>(sound->data), converted) < converted)
        return fail("out of memory");
    return true;
}

// Hands the codec every whole frame of pending audio; when flushing, the
// last short frame too (padded with silence for a codec that takes only
// whole frames).
bool VideoEncoder::encodeAudioFrames(bool flushing)
{
    const AVCodec* codec = audio.codec->codec;
    const int nominal = sound->nb_samples;
    while (av_audio_fifo_size(pending) >= audioFrameSize || (flushing && av_audio_fifo_size(pending) > 0)) {
        int error = av_frame_make_writable(sound);
        if (error < 0)
            return fail("out of memory", error);
        const int count = std::min(av_audio_fifo_size(pending), audioFrameSize);
        av_audio_fifo_read(pending, reinterpret_cast<void**>(sound->data), count);
        sound->nb_samples = count;
        if (count < audioFrameSize &&
            !(codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE))) {
            av_samples_set_silence(sound->data, count, audioFrameSize - count, captureChannels,
                                   static_cast<AVSampleFormat>(sound->format));
            sound->nb_samples = audioFrameSize;
        }
        sound->pts = samplesEncoded;
        samplesEncoded += sound->nb_samples;
        const bool encoded = encode(audio, sound);
        sound->nb_samples = nominal;
        if (!encoded)
            return false;
    }
    return true;
}

// A null frame drains the codec.
bool VideoEncoder::encode(Encoder& encoder, AVFrame* frame)
{
    int error = avcodec_send_frame(encoder.codec, frame);
    if (error < 0)
        return fail("the encoder failed", error);
    for (;;) {
        error = avcodec_receive_packet(encoder.codec, packet);
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
            return true;
        if (error < 0)
            return fail("the encoder failed", error);
        av_packet_rescale_ts(packet, encoder.codec->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        error = av_interleaved_write_frame(container, packet);
        if (error < 0)
            return fail("cannot write the file", error);
    }
}

bool VideoEncoder::finish()
{
    if (!encodeAudioFrames(true) || !encode(video, nullptr) || !encode(audio, nullptr))
        return false;
    int error = av_write_trailer(container);
    if (error < 0)
        return fail("cannot write the file", error);
    error = flushDescriptorOutput(container);
    if (error < 0)
        return fail("cannot write the file", error);
    return true;
}

void VideoEncoder::close()
{
    detachDescriptorOutput(container);
    avcodec_free_context(&video.codec);
    avcodec_free_context(&audio.codec);
    av_frame_free(&picture);
    av_frame_free(&sound);
    av_packet_free(&packet);
    swr_free(&resampler);
    if (pending)
        av_audio_fifo_free(pending);
    pending = nullptr;
    avformat_free_context(container);
    container = nullptr;
}
