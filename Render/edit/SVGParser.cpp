/*
 * Reads SVG text into an SvgImage and builds engine objects from it: a shape layer with a group of
 * paths and brushes per visible shape, or one mask path per shape. FromFile and FromString run the
 * text through the document reader and keep the result in mImage, which the two build methods then
 * read without changing it. The image's points, gradient lines and stroke widths are already in
 * document coordinates, so no transform is applied here. A shape layer gets one path per sub-path,
 * while a mask gets all sub-paths joined into one contour.
 */
#include "edit/SVGParser.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/corelog.h"
#include "edit/SvgDocumentReader.h"
#include "shapes/PLBrush.h"
#include "shapes/PLGroup.h"
#include "shapes/PLPath.h"
#include "shapes/PLPattern.h"
#include "template/PackedFileIO.h"
#include "tree/MaskGroup.h"
#include "tree/MaskPath.h"
#include "tree/RenderComp.h"
#include "tree/RenderShapeLayer.h"

namespace NQVideoEngine {
namespace Tindra {

using namespace Core;

namespace {

// Both factories store the result straight in mImage, so null is how a failed read reaches
// hasImage() and the build methods. An image that was only partly read is dropped with the
// unique_ptr.
std::unique_ptr<SvgImage> parse(const char* text, size_t size)
{
    auto image = std::make_unique<SvgImage>();
    if (!readSvgDocument(text, size, *image)) {
        return nullptr;
    }
    return image;
}

// One engine path per sub-path: an engine path holds a single contour. A group's fill rule then applies
// across the paths of its group, as it does across the sub-paths of the SVG shape.
std::vector<std::shared_ptr<PLPath>> pathsOf(const SvgShape& shape)
{
    std::vector<std::shared_ptr<PLPath>> out;
    for (const SvgPath& sub : shape.paths) {
        const std::vector<float>& p = sub.points;
        const size_t n = sub.pointCount();
        // Without points p[0] and p[1] would be out of range.
        if (n == 0) {
            continue;
        }
        auto path = std::make_shared<PLPath>();
        path->moveTo(Vec2T<double>(p[0], p[1]));
        // The points are a start followed by three per cubic, and each turn begins at the end
        // point of the curve before. With 7 points i takes the values 0 and 3, which gives two
        // curves.
        for (size_t i = 0; i + 3 < n; i += 3) {
            path->cubicTo(Vec2T<double>(p[2 * (i + 1)], p[2 * (i + 1) + 1]),
                Vec2T<double>(p[2 * (i + 2)], p[2 * (i + 2) + 1]), Vec2T<double>(p[2 * (i + 3)], p[2 * (i + 3) + 1]));
        }
        if (sub.closed) {
            path->closePath();
        }
        out.push_back(path);
    }
    return out;
}

// The shape's area as one contour: the sub-paths one after the other, each closed, joined by lines from start
// to start that are walked back at the end. The joins cancel out under either fill rule, so the contour covers
// what the sub-paths cover together, holes included.
std::shared_ptr<PLPath> outlineOf(const SvgShape& shape)
{
    std::shared_ptr<PLPath> path;
    std::vector<Vec2T<double>> starts;
    for (const SvgPath& sub : shape.paths) {
        const std::vector<float>& p = sub.points;
        const size_t n = sub.pointCount();
        if (n == 0) {
            continue;
        }
        const Vec2T<double> start(p[0], p[1]);
        // The first sub-path that has points opens the contour; later ones are reached by a
        // joining line, since a second moveTo would begin another contour.
        if (!path) {
            path = std::make_shared<PLPath>();
            path->moveTo(start);
        } else {
            path->lineTo(start);
        }
        starts.push_back(start);
        for (size_t i = 0; i + 3 < n; i += 3) {
            path->cubicTo(Vec2T<double>(p[2 * (i + 1)], p[2 * (i + 1) + 1]),
                Vec2T<double>(p[2 * (i + 2)], p[2 * (i + 2) + 1]), Vec2T<double>(p[2 * (i + 3)], p[2 * (i + 3) + 1]));
        }
        // The closing line is left out when the last curve already ends on the start. It has to
        // come before the next joining line, because the joins run from start to start.
        if (path->getLastPoint() != start) {
            path->lineTo(start);
        }
    }
    if (!path) {
        return nullptr;
    }
    // With three starts the contour stands at the third here; i takes the values 2 and 1, so it
    // goes back to the second and then the first. With one start the loop does nothing.
    for (size_t i = starts.size(); i-- > 1;) {
        path->lineTo(starts[i - 1]);
    }
    path->closePath();
    return path;
}

// Hands out only the three colour channels; the alpha that ConvertColor also gives is not passed
// on.
void setColor(const unsigned int color, float& r, float& g, float& b)
{
    const ColorT<float> c = SVGParser::ConvertColor(color);
    r = c.r;
    g = c.g;
    b = c.b;
}

// Type, stops and the gradient line in layer coordinates.
void setGradient(PLGradientPattern& pattern, const SvgPaint& paint)
{
    pattern.setGradientType(paint.type == SvgPaint::kRadialGradient ? PLGradientRadial : PLGradientLinear);
    for (const SvgGradientStop& stop : paint.gradient.stops) {
        float r, g, b;
        setColor(stop.color, r, g, b);
        // Offsets lie in 0..1 and go to the pattern as whole ten-thousandths, so 0.25 becomes
        // 2500.
        pattern.addColorStop(static_cast<unsigned>(stop.offset * 10000), r, g, b);
    }
    const float* t = paint.gradient.xform;
    // Unit (0, 0) is the start (the centre of a radial gradient); unit (1, 0) the end (a point on its circle).
    pattern.setStartPoint(Vec2T<double>(t[4], t[5]));
    // This is the transform applied to (1, 0). With [100 0 0 100 50 20] the line runs from (50,
    // 20) to (150, 20).
    pattern.setEndPoint(Vec2T<double>(static_cast<double>(t[0]) + t[4], static_cast<double>(t[1]) + t[5]));
}

// Null means the shape has no fill to draw, and buildShapeLayer then adds no brush. The fill rule
// is set once at the end because both kinds of brush need it.
std::shared_ptr<PLBrush> fillBrush(const SvgShape& shape)
{
    std::shared_ptr<PLFillBrush> brush;
    if (shape.fill.type == SvgPaint::kColor) {
        float r, g, b;
        setColor(shape.fill.color, r, g, b);
        brush = std::make_shared<PLSolidFillBrush>(r, g, b);
    } else if (shape.fill.type == SvgPaint::kLinearGradient || shape.fill.type == SvgPaint::kRadialGradient) {
        auto gradient = std::make_shared<PLGradientFillBrush>();
        setGradient(*gradient, shape.fill);
        brush = gradient;
    } else {
        return nullptr;
    }
    brush->setFillRule(shape.fillRule == SvgShape::kEvenOdd ? PLFillRuleEvenOdd : PLFillRuleNonZero);
    return brush;
}

// Null when the shape has no stroke. The width is used as it stands, because the document reader
// has already scaled it by the shape's transform.
std::shared_ptr<PLBrush> strokeBrush(const SvgShape& shape)
{
    std::shared_ptr<PLStrokeBrush> brush;
    if (shape.stroke.type == SvgPaint::kColor) {
        float r, g, b;
        setColor(shape.stroke.color, r, g, b);
        brush = std::make_shared<PLSolidStrokeBrush>(r, g, b);
    } else if (shape.stroke.type == SvgPaint::kLinearGradient || shape.stroke.type == SvgPaint::kRadialGradient) {
        auto gradient = std::make_shared<PLGradientStrokeBrush>();
        setGradient(*gradient, shape.stroke);
        brush = gradient;
    } else {
        return nullptr;
    }
    brush->setWidth(shape.strokeWidth);
    // The brush counts its join and cap styles one higher than the image does, so 0, 1 and 2 go
    // over as 1, 2 and 3. A larger value leaves the brush's own setting in place.
    if (shape.lineJoin < 3) {
        brush->setLineJoinStyle(shape.lineJoin + 1);
    }
    if (shape.lineCap <= 2) {
        brush->setLineCapStyle(shape.lineCap + 1);
    }
    brush->setMiterLimit(shape.miterLimit);
    return brush;
}

} // namespace

SVGParser::SVGParser() = default;

// Defined here, where SvgImage is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete the image.
SVGParser::~SVGParser() = default;

// Returns a new parser on failure too, so a caller has to ask hasImage() rather than test for
// null. The caller owns the returned object.
SVGParser* SVGParser::FromFile(const char* path)
{
    auto* parser = new SVGParser();
    if (path == nullptr) {
        JXLogError("SVG: no file given");
        return parser;
    }
    std::string text;
    if (!PackedFileIO::readAll(path, text, "SVG file", kMaxSvgDocumentBytes)) {
        return parser;
    }
    parser->mImage = parse(text.data(), text.size());
    return parser;
}

SVGParser* SVGParser::FromString(const char* text, long long size)
{
    auto* parser = new SVGParser();
    if (text == nullptr) {
        JXLogError("SVG: no text given");
        return parser;
    }
    // An empty text still has size 0 after this, and the document reader refuses it with a logged
    // error.
    if (size <= 0) {
        size = static_cast<long long>(std::strlen(text));
    }
    parser->mImage = parse(text, static_cast<size_t>(size));
    return parser;
}

RenderShapeLayer* SVGParser::buildShapeLayer(RenderComp* comp)
{
    if (comp == nullptr || !mImage) {
        return nullptr;
    }
    // The layer is added before any shape is looked at, so an image with no visible shape still
    // gives a layer, with no groups in it.
    RenderShapeLayer* layer = comp->addShape();
    if (layer == nullptr) {
        return nullptr;
    }
    // The first item of a group draws on top, so the groups are appended from the last shape to the first.
    for (auto it = mImage->shapes.rbegin(); it != mImage->shapes.rend(); ++it) {
        const SvgShape& shape = *it;
        if (!shape.visible) {
            continue;
        }
        auto group = std::make_shared<PLGroup>(layer);
        // Shapes A, B, C give the groups C, B, A, so that C, which SVG paints last, ends up on
        // top.
        layer->rootGroup()->addGroup(group, -1);
        for (const std::shared_ptr<PLPath>& path : pathsOf(shape)) {
            group->addPath(path, -1);
        }
        if (std::shared_ptr<PLBrush> fill = fillBrush(shape)) {
            group->addBrush(fill, -1);
        }
        if (std::shared_ptr<PLBrush> stroke = strokeBrush(shape)) {
            group->addBrush(stroke, -1);
        }
    }
    return layer;
}

void SVGParser::buildLayerMask(RenderAVLayer* layer)
{
    if (layer == nullptr || !mImage || !layer->maskGroup()) {
        return;
    }
    for (const SvgShape& shape : mImage->shapes) {
        if (!shape.visible) {
            continue;
        }
        // A mask takes a single path, hence the joined contour here instead of the separate paths
        // of pathsOf.
        const std::shared_ptr<PLPath> outline = outlineOf(shape);
        if (!outline) {
            continue;
        }
        const bool evenOdd = shape.fillRule == SvgShape::kEvenOdd;
        // A shape without a fill still gets its mask, but with mode none. Otherwise the mode
        // follows the fill rule: difference for even-odd, add for non-zero. The stroke plays no
        // part.
        int mode = MaskPath::kModeNone;
        if (shape.fill.type != SvgPaint::kNone) {
            mode = evenOdd ? MaskPath::kModeDifference : MaskPath::kModeAdd;
        }
        auto mask = std::make_shared<MaskPath>();
        mask->setPathData(outline);
        mask->setMaskMode(mode);
        mask->setFillRule(evenOdd ? PLFillRuleEvenOdd : PLFillRuleNonZero);
        layer->maskGroup()->addMask(mask);
    }
}

// Red sits in the lowest byte. 0xFF0080FF gives r = 1, g = 128 / 255, b = 0 and a = 1, the colour
// written #ff8000 in SVG.
ColorT<float> SVGParser::ConvertColor(unsigned int color)
{
    return ColorT<float>(static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
        static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 24) & 0xFF) / 255.0f);
}

// Divides the adjugate by the determinant: [2 0 0 4 10 20] has determinant 8 and gives [0.5 0 0
// 0.25 -5 -5]. The two arrays must not overlap, as inv[0] is written before t[0] is read for
// inv[3].
void SVGParser::xformInverse(float* inv, float* t)
{
    const double det = static_cast<double>(t[0]) * t[3] - static_cast<double>(t[2]) * t[1];
    // The limit is absolute, so a very small scale counts as singular too: a uniform scale of
    // 0.0005 has the determinant 2.5e-7.
    if (std::fabs(det) < 1e-6) {
        t[0] = 1;
        t[1] = 0;
        t[2] = 0;
        t[3] = 1;
        t[4] = 0;
        t[5] = 0;
        return;
    }
    const double invdet = 1.0 / det;
    inv[0] = static_cast<float>(t[3] * invdet);
    inv[1] = static_cast<float>(-t[1] * invdet);
    inv[2] = static_cast<float>(-t[2] * invdet);
    inv[3] = static_cast<float>(t[0] * invdet);
    inv[4] = static_cast<float>((static_cast<double>(t[2]) * t[5] - static_cast<double>(t[3]) * t[4]) * invdet);
    inv[5] = static_cast<float>((static_cast<double>(t[1]) * t[4] - static_cast<double>(t[0]) * t[5]) * invdet);
}

} // namespace Tindra
} // namespace NQVideoEngine
