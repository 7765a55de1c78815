// Reading back the frame number a long-drive recording carries in its
// picture (see ClipRequest::frameCodeFrom): where each of its blocks lies
// once a player shows the picture in a surface, and the number the blocks'
// brightness spells. Header only: the benchmark and the display tests read
// pictures from screenshots with it.
#pragma once

#include <array>

namespace kolvex::samplecard {

inline constexpr int kFrameCodeBitCount = 16;

struct SurfacePoint {
    int x = 0;
    int y = 0;
};

// The middle of block `bit` of a pictureWidth x pictureHeight picture shown
// whole and centred in a surfaceWidth x surfaceHeight surface, as a video
// player fits it (bars above and below or at the sides).
inline SurfacePoint FrameCodeBitPoint(int pictureWidth, int pictureHeight, int surfaceWidth,
                                      int surfaceHeight, int bit) {
    const double scaleX = static_cast<double>(surfaceWidth) / pictureWidth;
    const double scaleY = static_cast<double>(surfaceHeight) / pictureHeight;
    const double scale = scaleX < scaleY ? scaleX : scaleY;
    const double shownWidth = pictureWidth * scale;
    const double shownHeight = pictureHeight * scale;
    const double left = (surfaceWidth - shownWidth) / 2;
    const double top = (surfaceHeight - shownHeight) / 2;
    SurfacePoint point;
    point.x = static_cast<int>(left + (bit + 0.5) * shownWidth / kFrameCodeBitCount);
    point.y = static_cast<int>(top + shownHeight / 2);
    return point;
}

// The number the blocks spell, from their luma (0-255) left to right; -1
// when a block is neither clearly dark nor clearly bright (no such picture
// on the surface, or a picture scaled half-way between two) or when all are
// dark (a black surface reads as 0).
inline int DecodeFrameCode(const std::array<int, kFrameCodeBitCount>& luma) {
    int number = 0;
    for (int bit = 0; bit < kFrameCodeBitCount; ++bit) {
        const int value = luma[static_cast<size_t>(bit)];
        if (value > 170)
            number |= 1 << bit;
        else if (value > 80)
            return -1;
    }
    return number == 0 ? -1 : number;
}

} // namespace kolvex::samplecard
