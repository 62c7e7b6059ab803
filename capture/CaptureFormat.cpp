/*
 * Maps an output path to a capture format by the extension of its last path component, matched
 * without regard to case against a fixed table.
 */
#include "capture/CaptureFormat.h"

#include <strings.h>

#include <cstring>

namespace {

struct Extension {
    const char* text;
    CaptureFormat format;
};

const Extension extensions[] = {
    {".wav", CaptureFormat::Wav},
    {".mp4", CaptureFormat::Mp4},
    {".mkv", CaptureFormat::Mkv},
};

// The extension of the path's last component, or null when it has none.
const char* extensionOf(const char* path)
{
    const char* name = strrchr(path, '/');
    name = name ? name + 1 : path;
    const char* dot = strrchr(name, '.');
    // A dot that starts the name marks a hidden file, not an extension: "/tmp/.mkv" gives null and
    // no format, while "a.tar.wav" gives ".wav".
    return dot && dot != name ? dot : nullptr;
}

}   // namespace

bool captureFormatFor(const char* path, CaptureFormat& format)
{
    const char* extension = extensionOf(path);
    if (!extension)
        return false;
    for (const Extension& known : extensions) {
        if (strcasecmp(extension, known.text) == 0) {
            format = known.format;
            return true;
        }
    }
    return false;
}

const char* captureExtensions()
{
    return ".wav, .mp4 or .mkv";
}
