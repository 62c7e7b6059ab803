#include "capture/Capture.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "capture/CaptureFormat.h"
#include "capture/EncoderQueue.h"
#include "capture/OfflineShow.h"
#include "capture/PendingFile.h"
#include "capture/ProgressBar.h"
#include "capture/VideoEncoder.h"
#include "capture/WavWriter.h"
#include "media/Error.h"
#include "media/Screen.h"
#include "show/DataPakFolder.h"

namespace {

// A WAV file's sizes are 32 bits: 4 GB hold a little over 24,000 s of
// 16-bit stereo at 44,100 Hz.
constexpr double longestWavSeconds = 24000;

void complain(const CaptureRequest& request, const std::string& what)
{
    fprintf(stderr, "Cannot capture to '%s': %s\n", request.path.c_str(), what.c_str());
}

// The options that need no show to check.
bool checkRequest(const CaptureRequest& request, CaptureFormat& format)
{
    if (!captureFormatFor(request.path.c_str(), format)) {
        complain(request, std::string("the file name must end in ") + captureExtensions());
        return false;
    }
    if (request.seconds >= 0 && !(request.seconds > 0 && request.seconds <= longestCaptureSeconds)) {
        complain(request, "--seconds must be more than 0 and at most " + std::to_string(int(longestCaptureSeconds)));
        return false;
    }
    if (format == CaptureFormat::Wav && request.seconds > longestWavSeconds) {
        complain(request, "a WAV file holds at most 24000 seconds (4 GB)");
        return false;
    }
    if (request.scale < 1 || request.scale > largestCaptureScale) {
        complain(request, "--scale must be a whole number from 1 to " + std::to_string(largestCaptureScale));
        return false;
    }
    if (request.startOrder < 0) {
        complain(request, "--start must be an order of the song, 0 or more");
        return false;
    }
    return true;
}

std::unique_ptr<FrameSink> openSink(CaptureFormat format, const CaptureRequest& request, const std::string& path,
                                    std::string& reason)
{
    if (format == CaptureFormat::Wav) {
        auto writer = std::make_unique<WavWriter>();
        if (!writer->open(path.c_str())) {
            reason = writer->failure();
            return nullptr;
        }
        return writer;
    }
    EncoderSettings settings;
    settings.path = path;
    settings.format = format;
    settings.scale = request.scale;
    auto encoder = std::make_unique<VideoEncoder>();
    if (!encoder->open(settings)) {
        reason = encoder->failure();
        return nullptr;
    }
    // Encoding runs beside the drawing, a few frames behind it.
    return std::make_unique<EncoderQueue>(std::move(encoder));
}

// The picture the encoders read: 640x480 pixels of 5-6-5, no more, no less.
bool isShowPicture(const SDL_Surface* surface)
{
    const SDL_PixelFormat* format = surface ? surface->format : nullptr;
    return format && surface->w == 640 && surface->h == 480 && format->BitsPerPixel == 16 &&
           format->Rmask == 0xF800 && format->Gmask == 0x07E0 && format->Bmask == 0x001F;
}

FramePicture pictureOf(const SDL_Surface* surface)
{
    FramePicture picture;
    picture.pixels = static_cast<const uint16_t*>(surface->pixels);
    picture.width = surface->w;
    picture.height = surface->h;
    picture.pitch = surface->pitch / 2;
    return picture;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

namespace {

// The length asked for, at least one frame; by default the rest of the song
// and one pass of its closing loop.
int64_t framesWanted(const CaptureRequest& request, OfflineShow& show)
{
    if (request.seconds >= 0)
        return std::max<int64_t>(1, std::llround(request.seconds * OfflineClock::framesPerSecond));
    return show.framesToSongEnd(request.startOrder);
}

int runFrames(const CaptureRequest& request, OfflineShow& show, FrameSink& sink, int64_t frames)
{
    const auto started = std::chrono::steady_clock::now();
    ProgressBar progress(stderr, frames, isatty(fileno(stderr)) == 1);
    const auto fail = [&](const std::string& reason) {
        progress.abandon();
        complain(request, reason);
        return captureFailed;
    };
    show.start(request.startOrder);
    int16_t audio[samplesPerFrame * captureChannels];
    for (int64_t frame = 0; frame < frames; ++frame) {
        show.drawFrame(audio);
        FramePicture picture;
        if (sink.wantsPictures())
            picture = pictureOf(SCREEN.surface);
        if (!sink.writeFrame(sink.wantsPictures() ? &picture : nullptr, audio))
            return fail(sink.failure());
        show.endFrame();
        if (request.stopRequested != nullptr && request.stopRequested())
            return fail("interrupted");
        if (request.progress)
            progress.update(frame + 1, secondsSince(started));
    }
    if (!sink.finish())
        return fail(sink.failure());
    if (request.progress)
        progress.finish(frames, secondsSince(started));
    return captureSucceeded;
}

}  // namespace

int captureShow(const CaptureRequest& request, FrameSink& sink)
{
    OfflineShow show(sink.wantsPictures());
    if (request.startOrder >= show.orderCount()) {
        complain(request, "--start must be an order of the song, below " + std::to_string(show.orderCount()));
        return captureBadRequest;
    }
    if (sink.wantsPictures() && !isShowPicture(SCREEN.surface)) {
        complain(request, "the display is not 640x480 at 16 bits");
        return captureFailed;
    }
    return runFrames(request, show, sink, framesWanted(request, show));
}

int runCapture(const CaptureRequest& request)
{
    CaptureFormat format;
    if (!checkRequest(request, format))
        return captureBadRequest;
    PendingFile file(request.path);
    std::string reason;
    std::unique_ptr<FrameSink> sink = openSink(format, request, file.temporaryPath(), reason);
    if (!sink) {
        complain(request, reason);
        return captureFailed;
    }
    try {
        // The show reads data.pak from its folder; the file's paths are
        // already absolute.
        const DataPakFolder dataFolder(request.dataFolders);
        const int status = captureShow(request, *sink);
        sink.reset();   // the file is closed before it is renamed or removed
        if (status != captureSucceeded)
            return status;
    } catch (const Error& error) {
        error.report();
        return captureFailed;
    }
    if (!file.commit()) {
        complain(request, file.failure());
        return captureFailed;
    }
    return captureSucceeded;
}
