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
#include "capture/ResultLine.h"
#include "capture/VideoEncoder.h"
#include "capture/WavWriter.h"
#include "media/Error.h"
#include "media/Screen.h"
#include "show/DataPakFolder.h"
#include "sound/ShowSound.h"
#include "sound/SongOrders.h"

namespace {

void complain(const CaptureRequest& request, const std::string& what)
{
    writeResultLine("Cannot capture to '" + request.path + "': " + what);
}

// The options that need no show to check; false with the refusal.
bool checkRequest(const CaptureRequest& request, CaptureFormat& format, std::string& refusal)
{
    if (!captureFormatFor(request.path.c_str(), format))
        refusal = std::string("the file name must end in ") + captureExtensions();
    else if (request.seconds >= 0 && !(request.seconds > 0 && request.seconds <= longestCaptureSeconds))
        refusal = "--seconds must be more than 0 and at most " + std::to_string(int(longestCaptureSeconds));
    else if (format == CaptureFormat::Wav && request.seconds > longestWavSeconds)
        refusal = "a WAV file holds at most 24000 seconds (4 GB)";
    else if (request.scale < 1 || request.scale > largestCaptureScale)
        refusal = "--scale must be a whole number from 1 to " + std::to_string(largestCaptureScale);
    else if (request.startOrder < 0)
        refusal = "--start must be an order of the song, 0 or more";
    return refusal.empty();
}

std::unique_ptr<FrameSink> openSink(CaptureFormat format, const CaptureRequest& request, const PendingFile& file,
                                    std::string& reason)
{
    if (format == CaptureFormat::Wav) {
        auto writer = std::make_unique<WavWriter>();
        if (!writer->open(file.descriptor())) {
            reason = writer->failure();
            return nullptr;
        }
        return writer;
    }
    EncoderSettings settings;
    settings.descriptor = file.descriptor();
    settings.name = request.path;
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
    return format && surface->w == 640 && surface->h == 480 && format->BitsPerPixel == 16 && format->Rmask == 0xF800 &&
           format->Gmask == 0x07E0 && format->Bmask == 0x001F;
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

// How one capture ended: its exit status and, when it failed, why.
struct Outcome {
    int status = captureSucceeded;
    std::string failure;
    int64_t frames = 0;   // written to the sink
};

Outcome failed(const std::string& why, int status = captureFailed)
{
    return Outcome{status, why, 0};
}

Outcome startPastTheSong(int orders)
{
    return failed("--start must be an order of the song, below " + std::to_string(orders), captureBadRequest);
}

// The length asked for, at least one frame; by default the rest of the song
// and one pass of its closing loop. -1 when a signal came while the song's
// length was being found.
int64_t framesWanted(const CaptureRequest& request, OfflineShow& show)
{
    if (request.seconds >= 0)
        return std::max<int64_t>(1, std::llround(request.seconds * OfflineClock::framesPerSecond));
    return show.framesToSongEnd(request.startOrder, request.stopRequested);
}

Outcome runFrames(const CaptureRequest& request, OfflineShow& show, FrameSink& sink, int64_t frames)
{
    const auto started = std::chrono::steady_clock::now();
    ProgressBar progress(stderr, frames, isatty(fileno(stderr)) == 1);
    const auto fail = [&](const std::string& reason) {
        progress.abandon();
        return failed(reason);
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
    return Outcome{captureSucceeded, "", frames};
}

// The show brought up, run into the sink and shut down again: whatever the
// show's teardown writes comes before the caller reports the outcome.
Outcome showInto(const CaptureRequest& request, FrameSink& sink)
{
    // The song's header tells its length before any picture loads.
    const int orders = songLengthOf(showMusicPath);
    if (orders > 0 && request.startOrder >= orders)
        return startPastTheSong(orders);
    OfflineShow show(sink.wantsPictures());
    if (request.startOrder >= show.orderCount())
        return startPastTheSong(show.orderCount());
    if (sink.wantsPictures() && !isShowPicture(SCREEN.surface))
        return failed("the display is not 640x480 at 16 bits");
    const int64_t frames = framesWanted(request, show);
    if (frames < 0)
        return failed("interrupted");
    return runFrames(request, show, sink, frames);
}

// m:ss.cc
std::string showTime(int64_t frames)
{
    const double seconds = double(frames) / OfflineClock::framesPerSecond;
    const long minutes = static_cast<long>(seconds / 60);
    char text[32];
    snprintf(text, sizeof text, "%ld:%05.2f", minutes, seconds - 60.0 * double(minutes));
    return text;
}

// The result line, the capture's last: written after the show is gone and
// the file is in place (or removed).
int report(const CaptureRequest& request, const Outcome& outcome)
{
    if (outcome.status == captureSucceeded)
        writeResultLine("Captured '" + request.path + "': " + std::to_string(outcome.frames) + " frames, " +
                        showTime(outcome.frames) + " of the show");
    else
        complain(request, outcome.failure);
    return outcome.status;
}

}   // namespace

int captureShow(const CaptureRequest& request, FrameSink& sink)
{
    const Outcome outcome = showInto(request, sink);
    if (outcome.status != captureSucceeded)
        complain(request, outcome.failure);
    return outcome.status;
}

int runCapture(const CaptureRequest& request)
{
    CaptureFormat format;
    std::string refusal;
    if (!checkRequest(request, format, refusal))
        return report(request, failed(refusal, captureBadRequest));
    // The output's name is judged and its file made before any work.
    PendingFile file(request.path);
    if (!file.open())
        return report(request, failed(file.failure()));
    std::string reason;
    std::unique_ptr<FrameSink> sink = openSink(format, request, file, reason);
    if (!sink)
        return report(request, failed(reason));
    Outcome outcome;
    try {
        // The show reads data.pak from its folder; the file's folder is
        // already held open.
        const DataPakFolder dataFolder(request.dataFolders);
        outcome = showInto(request, *sink);
    } catch (const Error& error) {
        outcome = failed(error.message);
    }
    sink.reset();   // the file is complete before it is named
    if (outcome.status == captureSucceeded && !file.commit())
        outcome = failed(file.failure());
    return report(request, outcome);
}
