// Writing a read-back frame as a PNG file without Qt's threaded picture conversions.
#pragma once

#include <QImage>
#include <QString>

#include <algorithm>
#include <string>

namespace nqtool {

// Writes width x height premultiplied RGBA pixels as a PNG of straight colour with alpha. The conversion runs on
// the calling thread: QImage's own conversions hand large pictures to worker threads and wait for them forever
// when none can be started. False when the picture cannot be made or written.
inline bool SaveFramePng(const unsigned char* rgba, int width, int height, const std::string& path)
{
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull()) {
        return false;
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 4) {
            const int a = in[3];
            const auto straight = [a](int c) { return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a); };
            out[x] = qRgba(straight(in[0]), straight(in[1]), straight(in[2]), a);
        }
    }
    return image.save(QString::fromStdString(path), "PNG");
}

} // namespace nqtool
