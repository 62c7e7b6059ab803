/*
 * Magnifies a 16-bit 5-6-5 picture by a whole factor into an encoder frame. open() records the
 * sizes and sets up state for one target format: for 0RGB32, a table of all 65536 widened pixels;
 * for YUV420P, column index tables, an swscale context and a 4:4:4 frame at the source size.
 * open() must succeed before scale(), which uses the format chosen there to pick scaleRgb or
 * scaleYuv.
 */
#include "capture/PictureScaler.h"

#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

int chromaSize(int size)
{
    // Rounds up, so an odd size keeps its last sample: 5 gives 3, 6 gives 3.
    return (size + 1) / 2;
}

}   // namespace

std::vector<int> nearestIndices(int sourceSize, int size)
{
    std::vector<int> indices(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        indices[static_cast<size_t>(i)] = static_cast<int>(int64_t{i} * sourceSize / size);
    return indices;
}

uint32_t widenRgb565(uint16_t pixel)
{
    const uint32_t r5 = pixel >> 11, g6 = (pixel >> 5) & 0x3F, b5 = pixel & 0x1F;
    // Repeating the high bits below maps the ends exactly: r5=31 gives 248|7=255, and r5=0 gives
    // 0.
    const uint32_t r = (r5 << 3) | (r5 >> 2);
    const uint32_t g = (g6 << 2) | (g6 >> 4);
    const uint32_t b = (b5 << 3) | (b5 >> 2);
    return (r << 16) | (g << 8) | b;
}

void magnifyPlane(const uint8_t* source, int sourceHeight, int sourceStride, uint8_t* target, int width, int height,
                  int stride, const int* columns)
{
    int previousRow = -1;
    uint8_t* previousLine = nullptr;
    for (int y = 0; y < height; ++y) {
        const int sourceRow = static_cast<int>(int64_t{y} * sourceHeight / height);
        uint8_t* line = target + static_cast<ptrdiff_t>(y) * stride;
        // Target rows that share a source row are copied from the line just written rather than
        // indexed again; at scale 2, rows 0 and 1 both come from source row 0.
        if (sourceRow == previousRow) {
            memcpy(line, previousLine, static_cast<size_t>(width));
        } else {
            const uint8_t* from = source + static_cast<ptrdiff_t>(sourceRow) * sourceStride;
            for (int x = 0; x < width; ++x)
                line[x] = from[columns[x]];
        }
        previousRow = sourceRow;
        previousLine = line;
    }
}

PictureScaler::~PictureScaler()
{
    sws_freeContext(toYuv);
    av_frame_free(&sourceYuv);
}

bool PictureScaler::open(int sourceWidth, int sourceHeight, int scale, AVPixelFormat target, std::string& reason)
{
    width = sourceWidth;
    height = sourceHeight;
    factor = scale;
    format = target;
    // Every possible pixel is widened once, so scaleRgb needs one lookup per source pixel and no
    // swscale context.
    if (target == AV_PIX_FMT_0RGB32) {
        widened.resize(65536);
        for (uint32_t pixel = 0; pixel < 65536; ++pixel)
            widened[pixel] = widenRgb565(static_cast<uint16_t>(pixel));
        return true;
    }
    if (target != AV_PIX_FMT_YUV420P) {
        reason = "no conversion to the encoder's pixel format";
        return false;
    }
    lumaColumns = nearestIndices(width, width * scale);
    // Chroma columns index the full-width 4:4:4 source; e.g. a width of 640 at scale 2 gives
    // chromaSize(1280)=640 and one column per source pixel.
    chromaColumns = nearestIndices(width, chromaSize(width * scale));
    // The same size in and out with SWS_POINT means this context converts colour only; all
    // magnification happens in magnifyPlane.
    toYuv = sws_getContext(width, height, AV_PIX_FMT_RGB565, width, height, AV_PIX_FMT_YUV444P,
                           SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    sourceYuv = av_frame_alloc();
    if (!toYuv || !sourceYuv) {
        reason = "cannot set up the colour conversion";
        return false;
    }
    sourceYuv->format = AV_PIX_FMT_YUV444P;
    sourceYuv->width = width;
    sourceYuv->height = height;
    if (av_frame_get_buffer(sourceYuv, 0) < 0) {
        reason = "out of memory for the colour conversion";
        return false;
    }
    return true;
}

void PictureScaler::scale(const FramePicture& picture, AVFrame* frame)
{
    if (format == AV_PIX_FMT_0RGB32)
        scaleRgb(picture, frame);
    else
        scaleYuv(picture, frame);
}

void PictureScaler::scaleRgb(const FramePicture& picture, AVFrame* frame)
{
    for (int y = 0; y < height; ++y) {
        const uint16_t* from = picture.pixels + static_cast<ptrdiff_t>(y) * picture.pitch;
        // Source row y fills target rows y*factor up to y*factor+factor-1; only the first is built
        // pixel by pixel.
        uint8_t* first = frame->data[0] + static_cast<ptrdiff_t>(y) * factor * frame->linesize[0];
        uint32_t* line = reinterpret_cast<uint32_t*>(first);
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = widened[from[x]];
            for (int i = 0; i < factor; ++i)
                *line++ = pixel;
        }
        // The other factor-1 rows copy the first: width*factor pixels of 4 bytes.
        for (int i = 1; i < factor; ++i)
            memcpy(first + static_cast<ptrdiff_t>(i) * frame->linesize[0], first,
                   static_cast<size_t>(width) * factor * 4);
    }
}

void PictureScaler::scaleYuv(const FramePicture& picture, AVFrame* frame)
{
    const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(picture.pixels)};
    // pitch counts 16-bit pixels, so swscale's byte stride is twice that.
    const int sourceStride[1] = {picture.pitch * 2};
    sws_scale(toYuv, source, sourceStride, 0, height, sourceYuv->data, sourceYuv->linesize);
    for (int plane = 0; plane < 3; ++plane) {
        const bool luma = plane == 0;
        // Luma uses the frame's full size; the 4:2:0 chroma planes are half of it, rounded up, yet
        // are drawn from full-size 4:4:4 planes.
        magnifyPlane(sourceYuv->data[plane], height, sourceYuv->linesize[plane], frame->data[plane],
                     luma ? frame->width : chromaSize(frame->width), luma ? frame->height : chromaSize(frame->height),
                     frame->linesize[plane], luma ? lumaColumns.data() : chromaColumns.data());
    }
}
