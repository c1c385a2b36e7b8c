#include "effects/stylize/NineSliceMesh.h"

#include <cmath>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr float kNoCentre = 0.000001f;
constexpr double kSliver = 0.001;

// Appends vertices at consecutive indices of a buffer sized beforehand; remembers a write past its end.
class StripWriter {
public:
    explicit StripWriter(std::vector<float>& buffer)
        : mBuffer(buffer)
    {
    }
    void put(float x, float y, float u, float v)
    {
        mOverrun = !DeSet2DBufferVertex(mBuffer, mIndex, Vec2T<float>(x, y), Vec2T<float>(u, v)) || mOverrun;
        ++mIndex;
    }
    // Whether exactly the buffer's vertices were written.
    bool complete() const
    {
        return !mOverrun && static_cast<size_t>(mIndex) * kNineSliceFloatsPerVertex == mBuffer.size();
    }

private:
    std::vector<float>& mBuffer;
    int mIndex = 0;
    bool mOverrun = false;
};

// The lines of the nine-slice: positions X, Y and texture coordinates U, V, each from the outer edge inwards.
struct Lines {
    float X[4];
    float Y[4];
    float U[4];
    float V[4];
};

Lines linesOf(const RectT<float>& r, const NineSliceFrame& f)
{
    Lines l;
    l.X[0] = r.x;
    l.X[1] = r.x + f.left;
    l.X[2] = r.x + r.width - f.right;
    l.X[3] = r.x + r.width;
    l.Y[0] = r.y;
    l.Y[1] = r.y + f.top;
    l.Y[2] = r.y + r.height - f.bottom;
    l.Y[3] = r.y + r.height;
    l.U[0] = 0.0f;
    l.U[1] = f.left / f.width;
    l.U[2] = 1.0f - f.right / f.width;
    l.U[3] = 1.0f;
    l.V[0] = 1.0f;
    l.V[1] = 1.0f - f.top / f.height;
    l.V[2] = f.bottom / f.height;
    l.V[3] = 0.0f;
    return l;
}

void writeStretch(const Lines& l, StripWriter& w)
{
    const auto at = [&](int i, int j) { w.put(l.X[i], l.Y[j], l.U[i], l.V[j]); };
    // Centre.
    at(1, 1), at(2, 1), at(1, 2), at(2, 2);
    // Bottom edge and one half of the bottom-right corner.
    at(1, 2), at(1, 2), at(1, 3), at(2, 2), at(2, 3), at(3, 3), at(3, 3);
    // Top edge and top-right corner.
    at(1, 0), at(1, 0), at(1, 1), at(2, 0), at(2, 1), at(3, 0), at(3, 1), at(3, 1);
    // Right edge and the other half of the bottom-right corner.
    at(2, 1), at(3, 1), at(2, 2), at(3, 2), at(3, 3), at(3, 3);
    // Left column.
    at(0, 0), at(0, 0), at(1, 0), at(0, 1), at(1, 1), at(0, 2), at(1, 2), at(0, 3), at(1, 3);
}

// Tile counts with fractions: n lines bound n - 1 tiles, the last possibly partial.
struct Tiling {
    double nx;
    double ny;
    float cw;
    float ch;
    bool rowsSpanInner;
    bool columnsSpanInner;
};

int lineCount(double n)
{
    return static_cast<int>(std::ceil(n));
}

void writeTiles(const Lines& l, const Tiling& t, StripWriter& w)
{
    const int cx = lineCount(t.nx);
    const int cy = lineCount(t.ny);
    const float win = l.X[2] - l.X[1];
    const float hin = l.Y[2] - l.Y[1];
    std::vector<float> xs(static_cast<size_t>(cx));
    std::vector<float> ys(static_cast<size_t>(cy));
    for (int j = 0; j < cx; ++j) {
        const bool spans = t.columnsSpanInner && j == 1;
        xs[static_cast<size_t>(j)] = !spans && t.nx - j >= 1.0 ? l.X[1] + static_cast<float>(j) * t.cw : l.X[1] + win;
    }
    for (int k = 0; k < cy; ++k) {
        const bool spans = t.rowsSpanInner && k == 1;
        ys[static_cast<size_t>(k)] = !spans && t.ny - k >= 1.0 ? l.Y[1] + static_cast<float>(k) * t.ch : l.Y[1] + hin;
    }
    const auto ur = [&](int j) {
        const double rest = t.nx - j - 1;
        return rest < 1.0 ? static_cast<float>(l.U[1] + rest * (l.U[2] - l.U[1])) : l.U[2];
    };
    const auto vb = [&](int k) {
        const double rest = t.ny - k - 1;
        return rest < 1.0 ? static_cast<float>(l.V[1] - rest * (l.V[1] - l.V[2])) : l.V[2];
    };
    const auto x = [&](int j) { return xs[static_cast<size_t>(j)]; };
    const auto y = [&](int k) { return ys[static_cast<size_t>(k)]; };

    // Centre, row by row, each row joined to the last by its first and last vertices once more.
    for (int k = 0; k + 1 < cy; ++k) {
        w.put(x(0), y(k), l.U[1], l.V[1]);
        for (int j = 0; j + 1 < cx; ++j) {
            w.put(x(j), y(k), l.U[1], l.V[1]);
            w.put(x(j), y(k + 1), l.U[1], vb(k));
            w.put(x(j + 1), y(k), ur(j), l.V[1]);
            w.put(x(j + 1), y(k + 1), ur(j), vb(k));
        }
        w.put(x(cx - 1), y(k + 1), ur(cx - 2), vb(k));
    }
    // Bottom edge: the join vertex, the column tiles, then half of the bottom-right corner.
    w.put(l.X[1], l.Y[2], l.U[1], l.V[2]);
    for (int j = 0; j + 1 < cx; ++j) {
        w.put(x(j), l.Y[2], l.U[1], l.V[2]);
        w.put(x(j), l.Y[3], l.U[1], 0.0f);
        w.put(x(j + 1), l.Y[2], ur(j), l.V[2]);
        w.put(x(j + 1), l.Y[3], ur(j), 0.0f);
    }
    w.put(l.X[3], l.Y[3], 1.0f, 0.0f);
    w.put(l.X[3], l.Y[3], 1.0f, 0.0f);
    // Top edge and the top-right corner.
    w.put(l.X[1], l.Y[0], l.U[1], 1.0f);
    for (int j = 0; j + 1 < cx; ++j) {
        w.put(x(j), l.Y[0], l.U[1], 1.0f);
        w.put(x(j), l.Y[1], l.U[1], l.V[1]);
        w.put(x(j + 1), l.Y[0], ur(j), 1.0f);
        w.put(x(j + 1), l.Y[1], ur(j), l.V[1]);
    }
    w.put(l.X[3], l.Y[0], 1.0f, 1.0f);
    w.put(l.X[3], l.Y[1], 1.0f, l.V[1]);
    w.put(l.X[3], l.Y[1], 1.0f, l.V[1]);
    // Right edge and the other half of the bottom-right corner.
    for (int k = 0; k + 1 < cy; ++k) {
        w.put(l.X[2], y(k), l.U[2], l.V[1]);
        w.put(l.X[3], y(k), 1.0f, l.V[1]);
        w.put(l.X[2], y(k + 1), l.U[2], vb(k));
        w.put(l.X[3], y(k + 1), 1.0f, vb(k));
    }
    w.put(l.X[3], l.Y[3], 1.0f, 0.0f);
    w.put(l.X[3], l.Y[3], 1.0f, 0.0f);
    // Left column: the top-left corner, the row tiles, the bottom-left corner.
    w.put(l.X[0], l.Y[0], 0.0f, 1.0f);
    w.put(l.X[0], l.Y[0], 0.0f, 1.0f);
    w.put(l.X[1], l.Y[0], l.U[1], 1.0f);
    for (int k = 0; k + 1 < cy; ++k) {
        w.put(l.X[0], y(k), 0.0f, l.V[1]);
        w.put(l.X[1], y(k), l.U[1], l.V[1]);
        w.put(l.X[0], y(k + 1), 0.0f, vb(k));
        w.put(l.X[1], y(k + 1), l.U[1], vb(k));
    }
    w.put(l.X[0], l.Y[3], 0.0f, 0.0f);
    w.put(l.X[1], l.Y[3], l.U[1], 0.0f);
}

// A count with a fraction below the sliver cut off.
double tileCount(float inner, float centre)
{
    if (!(centre > 0.0f)) {
        return 2.0;
    }
    const double n = static_cast<double>(inner) / centre + 1.0;
    return n - std::floor(n) < kSliver ? std::floor(n) : n;
}

bool finite(const RectT<float>& r, const NineSliceFrame& f)
{
    for (const float v : {r.x, r.y, r.width, r.height, f.width, f.height, f.top, f.bottom, f.left, f.right}) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return f.width != 0.0f && f.height != 0.0f;
}

} // namespace

bool DeSet2DBufferVertex(
    std::vector<float>& buffer, int index, const Vec2T<float>& position, const Vec2T<float>& texCoord)
{
    if (index < 0 || (static_cast<size_t>(index) + 1) * kNineSliceFloatsPerVertex > buffer.size()) {
        return false;
    }
    float* v = buffer.data() + static_cast<size_t>(index) * kNineSliceFloatsPerVertex;
    v[0] = position.x;
    v[1] = position.y;
    v[2] = 1.0f;
    v[3] = texCoord.x;
    v[4] = texCoord.y;
    v[5] = 1.0f;
    return true;
}

bool buildNineSliceMesh(
    const RectT<float>& rect, const NineSliceFrame& frame, NineSliceFill fill, std::vector<float>& buffer)
{
    buffer.clear();
    if (!finite(rect, frame)) {
        JXLogError("nine-slice frame: a size or margin is not finite or the frame image is empty");
        return false;
    }
    const Lines lines = linesOf(rect, frame);
    const float cw = frame.width - frame.left - frame.right;
    const float ch = frame.height - frame.top - frame.bottom;
    const float win = lines.X[2] - lines.X[1];
    const float hin = lines.Y[2] - lines.Y[1];
    const bool tileX = fill == NineSliceFill::TileHorizontally || fill == NineSliceFill::TileBoth;
    const bool tileY = fill == NineSliceFill::TileVertically || fill == NineSliceFill::TileBoth;
    // No centre slice, or no room between the margins, on a tiled axis: tiles there would have no extent.
    const bool noCentre = std::fabs(cw) <= kNoCentre && std::fabs(ch) <= kNoCentre;
    const bool degenerate = (tileX && !(cw > 0.0f && win > 0.0f)) || (tileY && !(ch > 0.0f && hin > 0.0f));
    if (fill == NineSliceFill::Stretch || noCentre || degenerate) {
        buffer.resize(34 * kNineSliceFloatsPerVertex);
        StripWriter writer(buffer);
        writeStretch(lines, writer);
        return writer.complete();
    }
    Tiling t{tileCount(win, cw), tileCount(hin, ch), cw, ch, false, false};
    if (fill == NineSliceFill::TileHorizontally) {
        t.ny = 2.0;
        t.rowsSpanInner = true;
    } else if (fill == NineSliceFill::TileVertically) {
        t.nx = 2.0;
        t.columnsSpanInner = true;
    }
    const double tilesX = std::ceil(t.nx) - 1.0;
    const double tilesY = std::ceil(t.ny) - 1.0;
    if (tilesX > kNineSliceMaxTilesPerAxis || tilesY > kNineSliceMaxTilesPerAxis
        || tilesX * tilesY > kNineSliceMaxTiles) {
        JXLogError("nine-slice frame: %.0f x %.0f tiles exceed the limit; the frame is not drawn", tilesX, tilesY);
        return false;
    }
    const size_t cx = static_cast<size_t>(tilesX);
    const size_t cy = static_cast<size_t>(tilesY);
    const size_t count = 8 * cx + 8 * cy + cy * (2 + 4 * cx) + 14;
    buffer.resize(count * kNineSliceFloatsPerVertex);
    StripWriter writer(buffer);
    writeTiles(lines, t, writer);
    if (!writer.complete()) {
        buffer.clear();
        return false;
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
