#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Tindra {

// The vector content of an SVG document, in document pixels (96 per inch), every shape's points already
// carried through the transforms of its element and its ancestors.

struct SvgGradientStop {
    uint32_t color = 0xFF000000u; // 0xAABBGGRR
    float offset = 0; // 0..1
};

struct SvgGradient {
    // Maps the unit gradient space into document space: [a b c d e f], x' = a·x + c·y + e, y' = b·x + d·y + f.
    // A linear gradient runs from unit (0, 0) to (1, 0); a radial one is the unit circle about (0, 0).
    float xform[6] = {1, 0, 0, 1, 0, 0};
    std::vector<SvgGradientStop> stops;
};

struct SvgPaint {
    enum Type { kNone = 0, kColor = 1, kLinearGradient = 2, kRadialGradient = 3 };
    int type = kNone;
    uint32_t color = 0xFF000000u; // 0xAABBGGRR, for kColor
    SvgGradient gradient; // for the gradient types
};

// One sub-path as cubic Bézier segments: x, y pairs p0, then three points (c1, c2, end) per segment.
struct SvgPath {
    std::vector<float> points;
    bool closed = false;
    size_t pointCount() const { return points.size() / 2; }
};

struct SvgShape {
    enum FillRule { kNonZero = 0, kEvenOdd = 1 };
    enum LineJoin { kJoinMiter = 0, kJoinRound = 1, kJoinBevel = 2 };
    enum LineCap { kCapButt = 0, kCapRound = 1, kCapSquare = 2 };

    bool visible = true;
    SvgPaint fill;
    SvgPaint stroke;
    float strokeWidth = 1;
    float miterLimit = 4;
    int lineJoin = kJoinMiter;
    int lineCap = kCapButt;
    int fillRule = kNonZero;
    std::vector<SvgPath> paths;
};

struct SvgImage {
    float width = 0;
    float height = 0;
    std::vector<SvgShape> shapes;
};

// Limits of one document: its size, its elements, and the segments of all its outlines together.
constexpr size_t kMaxSvgDocumentBytes = size_t(32) << 20;
constexpr size_t kMaxSvgElements = 50000;
constexpr size_t kMaxSvgSegments = size_t(2) << 20;

// Reads the document of size bytes. False, with a logged error, for text that is not a well-formed SVG
// document (malformed or truncated XML, no "svg" root element) or that passes one of the limits above.
bool readSvgDocument(const char* text, size_t size, SvgImage& out);

// Appends the sub-paths of SVG path data to out; false at the first syntax error or once more than
// kMaxSvgSegments segments were read (what was read before stays in out).
bool parseSvgPathData(const std::string& data, std::vector<SvgPath>& out);

} // namespace Tindra
} // namespace NQVideoEngine
