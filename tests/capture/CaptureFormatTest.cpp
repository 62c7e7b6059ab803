/*
 * Checks captureFormatFor against a table of paths: the extension of the last path component, in
 * any letter case, chooses WAV, MP4 or MKV, while other endings, a missing extension, a folder's
 * extension and a bare trailing dot are refused.
 */
#include <gtest/gtest.h>

#include "capture/CaptureFormat.h"

namespace {

struct Case {
    const char* path;
    bool accepted;
    CaptureFormat format;
};

TEST(CaptureFormat, ExtensionOfTheLastPathComponentChoosesTheFormat)
{
    const Case cases[] = {
        {"show.wav", true, CaptureFormat::Wav},
        {"out/show.mp4", true, CaptureFormat::Mp4},
        {"/tmp/a.b/show.MKV", true, CaptureFormat::Mkv},
        {"Show.Mp4", true, CaptureFormat::Mp4},
        {"show.avi", false, CaptureFormat::Wav},
        {"show", false, CaptureFormat::Wav},
        {"show.mp4.part", false, CaptureFormat::Wav},
        {"dir.mp4/show", false, CaptureFormat::Wav},   // the folder's extension is not the file's
        {".mp4", false, CaptureFormat::Wav},           // a hidden file without an extension
        {"", false, CaptureFormat::Wav},
        {"show.", false, CaptureFormat::Wav},
    };
    for (const Case& c : cases) {
        CaptureFormat format = CaptureFormat::Wav;
        EXPECT_EQ(captureFormatFor(c.path, format), c.accepted) << c.path;
        // The format is compared only for accepted paths, so what captureFormatFor leaves in it
        // after a refusal is not checked.
        if (c.accepted) {
            EXPECT_EQ(format, c.format) << c.path;
        }
    }
}

}   // namespace
