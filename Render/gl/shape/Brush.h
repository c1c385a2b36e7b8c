#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "core/Mat4T.h"
#include "core/RectT.h"
#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;

// The paint of a drawable shape: a solid colour, a two-colour or multi-stop gradient, or an image pattern.
// Colour records (colour, stop) keep their insertion order; the stop index maps each stop position to its
// record. Brushes are made by the factories and owned by their caller.
class Brush {
public:
    enum Style {
        StyleSolid = 0,
        StyleLinear = 1,
        StyleRadial = 2,
        StyleSweep = 3,
        StyleComplexLinear = 4,
        StyleComplexRadial = 5,
        StyleComplexSweep = 6,
        StyleImagePattern = 7,
    };

    // At most this many colour records.
    static constexpr size_t kMaxColorRecords = 21;

    Brush();
    virtual ~Brush();

    static Brush* solidColor(ColorT<float> c);
    // The two-colour gradients fall back to a solid brush of c0 when both colours are unset (a negative
    // component) or when they are equal.
    static Brush* linearGradient(float x0, float y0, float x1, float y1, ColorT<float> c0, ColorT<float> c1);
    static Brush* radialGradient(float cx, float cy, float r, ColorT<float> c0, ColorT<float> c1);
    static Brush* sweepGradient(float cx, float cy, ColorT<float> c0, ColorT<float> c1);
    static Brush* complexLinearGradient(float x0, float y0, float x1, float y1);
    static Brush* complexRadialGradient(float cx, float cy, float fx, float fy, float r);
    static Brush* complexSweepGradient(float cx, float cy);
    // Tiles image over rect (or over size from (0, 0) when rect is empty), rotated by angle degrees.
    static Brush* imagePattern(const std::shared_ptr<GLTexture>& image, const Vec2T<float>& size,
        const RectT<float>& rect, float angle, float alpha);

    void insertColorRecord(float stop, const ColorT<float>& c);
    void setColorStopAtIndex(unsigned short index, float stop);
    void setColorAtIndex(unsigned short index, const ColorT<float>& c);
    // Complex gradients only, up to kMaxColorRecords stops; the stop is clamped to 0..1.
    void complexGradientAddColorStop(ColorT<float> c, float stop);
    void complexGradientTransform(const Mat4T<float>& m);
    void setImagePattern(const std::shared_ptr<GLTexture>& image, const Vec2T<float>& size, const RectT<float>& rect,
        float angle, float alpha);
    void setImagePattern(const std::shared_ptr<GLTexture>& image);
    std::shared_ptr<GLTexture> getImagePattern() const;

    void setAlpha(float alpha);
    float getAlpha() const { return mAlpha; }
    int getStyle() const { return mStyle; }
    const Mat4T<float>& getXform() const { return mTransform; }

    // Style-guarded accessors: true when the brush has the style (and the index) they apply to.
    bool getSolidColor(ColorT<float>& out) const;
    bool setSolidColor(const ColorT<float>& c);
    bool getSimpleGradientStartColor(ColorT<float>& out) const;
    bool setSimpleGradientStartColor(const ColorT<float>& c);
    bool getSimpleGradientEndColor(ColorT<float>& out) const;
    bool setSimpleGradientEndColor(const ColorT<float>& c);
    bool getStopForComplexGradientAtIndex(unsigned short index, float& out) const;
    bool setStopForComplexGradientAtIndex(unsigned short index, float stop);
    bool getColorForComplexGradientAtIndex(unsigned short index, ColorT<float>& out) const;
    bool setColorForComplexGradientAtIndex(unsigned short index, const ColorT<float>& c);

    const Vec2T<float>& getExtent() const { return mExtent; }
    float getRadius() const { return mRadius; }
    const Vec2T<float>& getComplexPoint() const { return mComplexPoint; }
    const std::vector<ColorT<float>>& getColors() const { return mColors; }
    const std::vector<float>& getStops() const { return mStops; }
    size_t getStopIndexCount() const { return mStopIndex.size(); }

private:
    static Brush* twoColor(int style, ColorT<float> c0, ColorT<float> c1);
    bool isComplex() const { return mStyle >= StyleComplexLinear && mStyle <= StyleComplexSweep; }
    bool isSimpleGradient() const { return mStyle >= StyleLinear && mStyle <= StyleSweep; }
    bool complexIndex(unsigned short index) const { return isComplex() && index < mStopIndex.size(); }
    void applyImagePattern(const std::shared_ptr<GLTexture>& image, const Vec2T<float>& size, const RectT<float>& rect,
        float angle, float alpha);

    Mat4T<float> mTransform;
    Vec2T<float> mExtent;
    float mRadius;
    std::shared_ptr<GLTexture> mImage;
    Vec2T<float> mComplexPoint;
    std::map<float, uint64_t> mStopIndex;
    std::vector<ColorT<float>> mColors;
    std::vector<float> mStops;
    float mAlpha;
    int mStyle;
};

} // namespace Core
} // namespace NQVideoEngine
