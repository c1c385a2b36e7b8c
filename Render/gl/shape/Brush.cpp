/*
 * Builds the paint descriptions for shapes and lets their colours, stops and image be changed
 * later, while the style stays as set at creation. The factories store the geometry and, for solid
 * and two-colour paints, the records; multi-stop gradients start empty and gain stops one at a
 * time. mColors[i] and mStops[i] describe the same record and mStopIndex finds a record by its
 * stop, so code that adds a record must update all three together. The style-guarded accessors
 * leave the brush and the out parameter untouched when the style does not fit.
 */
#include "gl/shape/Brush.h"

#include <cmath>

#include "core/geometry/GeometryUtil.h"
#include "gl/GLTexture.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// One negative component marks the whole colour as unset, so (-1, 0, 0, 1) counts as unset.
bool unset(const ColorT<float>& c)
{
    return c.r < 0 || c.g < 0 || c.b < 0 || c.a < 0;
}

bool sameColor(const ColorT<float>& a, const ColorT<float>& b)
{
    return std::fabs(a.r - b.r) <= 1e-6f && std::fabs(a.g - b.g) <= 1e-6f && std::fabs(a.b - b.b) <= 1e-6f
        && std::fabs(a.a - b.a) <= 1e-6f;
}

} // namespace

// A default brush is solid but has no record yet, so getSolidColor returns false until a colour is
// inserted.
Brush::Brush()
    : mExtent(-1.0f, -1.0f)
    , mRadius(0)
    , mComplexPoint(0.0f, 0.0f)
    , mAlpha(1.0f)
    , mStyle(StyleSolid)
{
    // Avoids regrowth up to this many records; it does not limit the count.
    mColors.reserve(kMaxColorRecords);
    mStops.reserve(kMaxColorRecords);
}

Brush::~Brush() = default;

Brush* Brush::solidColor(ColorT<float> c)
{
    Brush* brush = new Brush();
    brush->insertColorRecord(0.0f, c);
    return brush;
}

Brush* Brush::twoColor(int style, ColorT<float> c0, ColorT<float> c1)
{
    // A gradient with just one unset colour is kept. Since the result may be solid, the callers
    // check mStyle before they store geometry.
    if ((unset(c0) && unset(c1)) || sameColor(c0, c1)) {
        return solidColor(c0);
    }
    Brush* brush = new Brush();
    brush->mStyle = style;
    brush->insertColorRecord(0.0f, c0);
    brush->insertColorRecord(1.0f, c1);
    return brush;
}

Brush* Brush::linearGradient(float x0, float y0, float x1, float y1, ColorT<float> c0, ColorT<float> c1)
{
    Brush* brush = twoColor(StyleLinear, c0, c1);
    if (brush->mStyle == StyleLinear) {
        // The start goes to mComplexPoint and the end to mExtent, so here mExtent is a position,
        // not a size.
        brush->mComplexPoint = Vec2T<float>(x0, y0);
        brush->mExtent = Vec2T<float>(x1, y1);
    }
    return brush;
}

Brush* Brush::radialGradient(float cx, float cy, float r, ColorT<float> c0, ColorT<float> c1)
{
    Brush* brush = twoColor(StyleRadial, c0, c1);
    if (brush->mStyle == StyleRadial) {
        brush->mComplexPoint = Vec2T<float>(cx, cy);
        brush->mRadius = r;
    }
    return brush;
}

Brush* Brush::sweepGradient(float cx, float cy, ColorT<float> c0, ColorT<float> c1)
{
    Brush* brush = twoColor(StyleSweep, c0, c1);
    if (brush->mStyle == StyleSweep) {
        brush->mComplexPoint = Vec2T<float>(cx, cy);
    }
    return brush;
}

Brush* Brush::complexLinearGradient(float x0, float y0, float x1, float y1)
{
    Brush* brush = new Brush();
    brush->mStyle = StyleComplexLinear;
    brush->mComplexPoint = Vec2T<float>(x0, y0);
    brush->mExtent = Vec2T<float>(x1, y1);
    return brush;
}

Brush* Brush::complexRadialGradient(float cx, float cy, float fx, float fy, float r)
{
    Brush* brush = new Brush();
    brush->mStyle = StyleComplexRadial;
    brush->mComplexPoint = Vec2T<float>(cx, cy);
    // For this style mExtent carries the focal point and mComplexPoint the centre.
    brush->mExtent = Vec2T<float>(fx, fy);
    brush->mRadius = r;
    return brush;
}

Brush* Brush::complexSweepGradient(float cx, float cy)
{
    Brush* brush = new Brush();
    brush->mStyle = StyleComplexSweep;
    brush->mComplexPoint = Vec2T<float>(cx, cy);
    return brush;
}

Brush* Brush::imagePattern(const std::shared_ptr<GLTexture>& image, const Vec2T<float>& size, const RectT<float>& rect,
    float angle, float alpha)
{
    Brush* brush = new Brush();
    brush->mStyle = StyleImagePattern;
    brush->applyImagePattern(image, size, rect, angle, alpha);
    return brush;
}

void Brush::applyImagePattern(const std::shared_ptr<GLTexture>& image, const Vec2T<float>& size,
    const RectT<float>& rect, float angle, float alpha)
{
    mImage = image;
    Vec2T<float> origin(0.0f, 0.0f);
    // A non-empty rect takes precedence over size: rect (10, 20, 64, 32) gives origin (10, 20) and
    // extent (64, 32).
    if (rect.width <= 0 || rect.height <= 0) {
        mExtent = size;
    } else {
        origin = Vec2T<float>(rect.x, rect.y);
        mExtent = Vec2T<float>(rect.width, rect.height);
    }
    const float radians = angle * 0.017453292f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Starting from identity keeps repeated calls from adding up their rotations. The matrix is
    // column-major, with the origin in the fourth column: for angle 90 and origin (10, 20), the
    // point (1, 0) maps to about (10, 21).
    mTransform.setIdentity();
    mTransform.m[0] = c;
    mTransform.m[1] = s;
    mTransform.m[4] = -s;
    mTransform.m[5] = c;
    mTransform.m[12] = origin.x;
    mTransform.m[13] = origin.y;
    setAlpha(alpha);
}

void Brush::insertColorRecord(float stop, const ColorT<float>& c)
{
    // NaN has no place in the map's ordering and would break its lookups.
    if (std::isnan(stop)) {
        return;
    }
    // The match is exact: inserting at 0.5 twice leaves one record with the second colour, whereas
    // 0.5 and 0.50001 make two.
    auto it = mStopIndex.find(stop);
    if (it != mStopIndex.end()) {
        mColors[it->second] = c;
        return;
    }
    mColors.push_back(c);
    mStops.push_back(stop);
    mStopIndex[stop] = mColors.size() - 1;
}

void Brush::setColorStopAtIndex(unsigned short index, float stop)
{
    if (index >= mStops.size() || std::isnan(stop)) {
        return;
    }
    mStops[index] = stop;
    // The map is keyed by stop, so the old key has to be searched for by record number. The record
    // itself keeps its place in mColors and mStops.
    for (auto it = mStopIndex.begin(); it != mStopIndex.end(); ++it) {
        if (it->second == index) {
            mStopIndex.erase(it);
            break;
        }
    }
    mStopIndex.emplace(stop, index);
}

void Brush::setColorAtIndex(unsigned short index, const ColorT<float>& c)
{
    if (index < mColors.size()) {
        mColors[index] = c;
    }
}

void Brush::complexGradientAddColorStop(ColorT<float> c, float stop)
{
    // At the limit a call is dropped silently, even one for a stop that exists. Below it, a stop
    // of 1.3 is clamped to 1.0 and replaces the colour of a record already there.
    if (isComplex() && mStopIndex.size() < kMaxColorRecords) {
        insertColorRecord(GeometryUtil::clampUnit(stop), c);
    }
}

void Brush::complexGradientTransform(const Mat4T<float>& m)
{
    if (isComplex()) {
        mTransform = m;
    }
}

void Brush::setImagePattern(const std::shared_ptr<GLTexture>& image, const Vec2T<float>& size, const RectT<float>& rect,
    float angle, float alpha)
{
    if (mStyle == StyleImagePattern) {
        applyImagePattern(image, size, rect, angle, alpha);
    }
}

void Brush::setImagePattern(const std::shared_ptr<GLTexture>& image)
{
    if (mStyle == StyleImagePattern) {
        mImage = image;
    }
}

std::shared_ptr<GLTexture> Brush::getImagePattern() const
{
    return mStyle == StyleImagePattern ? mImage : std::shared_ptr<GLTexture>();
}

void Brush::setAlpha(float alpha)
{
    mAlpha = GeometryUtil::clampUnit(alpha);
}

bool Brush::getSolidColor(ColorT<float>& out) const
{
    if (mStyle != StyleSolid || mColors.empty()) {
        return false;
    }
    out = mColors[0];
    return true;
}

bool Brush::setSolidColor(const ColorT<float>& c)
{
    if (mStyle != StyleSolid) {
        return false;
    }
    // A solid brush from the factory has its record at stop 0, so this overwrites the colour
    // instead of adding a record.
    insertColorRecord(0.0f, c);
    return true;
}

bool Brush::getSimpleGradientStartColor(ColorT<float>& out) const
{
    if (!isSimpleGradient() || mColors.empty()) {
        return false;
    }
    out = mColors[0];
    return true;
}

bool Brush::setSimpleGradientStartColor(const ColorT<float>& c)
{
    if (!isSimpleGradient()) {
        return false;
    }
    insertColorRecord(0.0f, c);
    return true;
}

bool Brush::getSimpleGradientEndColor(ColorT<float>& out) const
{
    // twoColor inserts the end colour second, which makes it record 1.
    if (!isSimpleGradient() || mColors.size() < 2) {
        return false;
    }
    out = mColors[1];
    return true;
}

bool Brush::setSimpleGradientEndColor(const ColorT<float>& c)
{
    if (!isSimpleGradient()) {
        return false;
    }
    insertColorRecord(1.0f, c);
    return true;
}

bool Brush::getStopForComplexGradientAtIndex(unsigned short index, float& out) const
{
    // complexIndex compares with the size of mStopIndex, which never exceeds that of the vectors,
    // so the index is valid for both.
    if (!complexIndex(index)) {
        return false;
    }
    out = mStops[index];
    return true;
}

bool Brush::setStopForComplexGradientAtIndex(unsigned short index, float stop)
{
    if (!complexIndex(index)) {
        return false;
    }
    // The true result covers style and index only; a NaN stop is ignored and the old one stays.
    setColorStopAtIndex(index, stop);
    return true;
}

bool Brush::getColorForComplexGradientAtIndex(unsigned short index, ColorT<float>& out) const
{
    if (!complexIndex(index)) {
        return false;
    }
    out = mColors[index];
    return true;
}

bool Brush::setColorForComplexGradientAtIndex(unsigned short index, const ColorT<float>& c)
{
    if (!complexIndex(index)) {
        return false;
    }
    mColors[index] = c;
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
