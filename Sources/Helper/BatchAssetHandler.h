// Renders one frame of a host project item with the host's renderer and saves it as an image file.
#pragma once

#include <QImage>
#include <QString>

#include "HostAPI.h"

namespace NQVideoEngine {
namespace Fennick {

// The context of the per-row conversion of a rendered 8-bit world (ARGB, padded rows) into packed RGBA.
struct ColorConversionContext {
    const PF_Pixel8* source = nullptr;
    unsigned char* destination = nullptr;
    int sourceStride = 0; // pixels per source row
    int width = 0;
    int height = 0;
};

// Converts one row of the context; the host may call it for several rows at once. Returns 0.
A_Err ColorConversionFunction(void* context, A_long thread, A_long row, A_long iterations);

class BatchAssetHandler {
public:
    // Renders the item at time, full resolution, 8 bits per channel, without guide layers, into a packed RGBA
    // image; a null image (logged) on any host failure or a world without pixels. Throws the integer
    // A_Err_MISSING_SUITE when a suite cannot be acquired.
    static QImage RenderItemToImage(SPBasicSuite* pica, int pluginId, AEGP_ItemH item, const A_Time& time);
    // Renders the item at its current time, full resolution, 8 bits per channel, without guide layers, and
    // saves the frame to path (format from the suffix). Every host result is checked: on any failure (or a
    // world without pixels) nothing is written, the error is logged and the result is false. Throws the
    // integer A_Err_MISSING_SUITE when a suite cannot be acquired.
    static bool RenderItemAsImage(SPBasicSuite* pica, int pluginId, AEGP_ItemH item, const QString& path);
};

} // namespace Fennick
} // namespace NQVideoEngine
