#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "EffectTestFixture.h"

namespace effecttest {

// A binary (0 or 255 alpha) white mask of text drawn in DejaVu Sans Bold at pixel size px with its baseline's
// left end at (x, baseline) (y pointing down), in a w x h picture in GL row order.
inline Picture textMask(int w, int h, const QString& text, int px, int x, int baseline)
{
    static const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QFont font(id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(px);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(x, baseline, text);
    }
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int i = 0; i < w; ++i) {
            if (qAlpha(image.pixel(i, y)) >= 128) {
                p.set(i, h - 1 - y, 255, 255, 255, 255);
            }
        }
    }
    return p;
}

// Exact Euclidean distance from every pixel centre to the nearest pixel centre where seed holds (brute force),
// row-major in the picture's own rows; the float maximum where there is no seed.
template <class Seed> std::vector<float> bruteForceDistance(int w, int h, Seed seed)
{
    std::vector<std::pair<int, int>> seeds;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (seed(x, y)) {
                seeds.emplace_back(x, y);
            }
        }
    }
    std::vector<float> out(static_cast<size_t>(w) * h, std::numeric_limits<float>::max());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            long long best = std::numeric_limits<long long>::max();
            for (const auto& s : seeds) {
                const long long dx = s.first - x;
                const long long dy = s.second - y;
                best = std::min(best, dx * dx + dy * dy);
            }
            if (!seeds.empty()) {
                out[static_cast<size_t>(y) * w + x] = std::sqrt(static_cast<float>(best));
            }
        }
    }
    return out;
}

} // namespace effecttest
