#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "capture/FrameSink.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

struct SwsContext;

// Magnifies a 640x480 16-bit picture by whole pixels (nearest neighbour,
// so the pixels stay crisp) into an encoder's frame:
// - AV_PIX_FMT_0RGB32, the lossless target: 8-bit channels widened from 5
//   and 6 bits as SDL widens them (the high bits repeated below), exactly;
// - AV_PIX_FMT_YUV420P: the picture converted to YUV at its own size, then
//   the planes magnified; at an even scale every chroma sample covers one
//   source pixel, so no colour bleeds across a pixel edge.
class PictureScaler {
public:
    PictureScaler() = default;
    ~PictureScaler();

    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // False with reason for a target format it cannot make.
    bool open(int sourceWidth, int sourceHeight, int scale, AVPixelFormat target, std::string& reason);

    // Fills `frame`, already allocated at the scaled size in the target format.
    void scale(const FramePicture& picture, AVFrame* frame);

private:
    int width = 0;
    int height = 0;
    int factor = 1;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    std::vector<uint32_t> widened;   // 16-bit pixel -> 0x00RRGGBB
    SwsContext* toYuv = nullptr;
    AVFrame* sourceYuv = nullptr;     // the picture in YUV 4:4:4 at its own size
    std::vector<int> lumaColumns;     // nearestIndices for the Y plane
    std::vector<int> chromaColumns;   // and for the U and V planes

    void scaleRgb(const FramePicture& picture, AVFrame* frame);
    void scaleYuv(const FramePicture& picture, AVFrame* frame);
};

// 8-bit red, green and blue of a 16-bit 5-6-5 pixel, as 0x00RRGGBB.
uint32_t widenRgb565(uint16_t pixel);

// Nearest neighbour along one axis: the source index of each of `size`
// target indices, i * sourceSize / size.
std::vector<int> nearestIndices(int sourceSize, int size);

// Nearest-neighbour magnification of one 8-bit plane to any size; columns
// is nearestIndices(sourceWidth, width), made once, not per frame.
void magnifyPlane(const uint8_t* source, int sourceHeight, int sourceStride, uint8_t* target, int width, int height,
                  int stride, const int* columns);
