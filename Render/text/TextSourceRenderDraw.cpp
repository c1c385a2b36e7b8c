/*
 * Turns the laid-out characters and one animation record per character into shape transforms,
 * screen rectangles and, finally, pixels in a texture. buildVertexBuffer comes first: it creates
 * or reuses the shapes kept on the layout records, sets their transforms and colours, and fills
 * mCharScreenRects by record index. updateTextureWithCurrentFrameData then asks drawList for the
 * bottom-to-top order, lets partArea choose how much of the target to hold, and blends the shapes
 * one after another inside the rectangles from blendRect. The rectangles and the record shapes are
 * the state these steps share, so drawing relies on the latest placement. The provider's dirty
 * flags decide whether a drawing is needed and are cleared when one is finished.
 */
#include "text/TextSourceRender.h"

#include "core/Mat4T.h"
#include "core/TimeUnit.h"
#include "core/Vec4T.h"
#include "gl/GLBase.h"
#include "gl/GLDrawState.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/GaussianBlurRender.h"
#include "gl/passes/LocalBlendPass.h"
#include "gl/passes/PassDrawing.h"
#include "shapes/PLBrush.h"
#include "shapes/PLPath.h"
#include "shapes/PLShape.h"
#include "text/TextAnimation.h"
#include "text/TextPath.h"
#include "text/TextSourceProvider.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace NQVideoEngine {
namespace Core {

namespace {

using Affine = AffineT<float>;
// Radians per degree: 90 degrees times this gives about 1.5708.
constexpr float kDegrees = 0.017453292f;
// Single-precision cos(pi / 2), used as the cosine of the quarter turn.
constexpr float kQuarterCos = -4.371139e-08f;
// The step of a part picture's width and height, in pixels.
constexpr int kPartStep = 16;

// Affine takes its values row by row (a, b, tx, then c, d, ty), so x' = a*x + b*y + tx. Products
// apply the rightmost factor first.
Affine translate(float x, float y)
{
    return Affine(1, 0, x, 0, 1, y);
}

Affine translate(const Vec2T<float>& v)
{
    return translate(v.x, v.y);
}

// With y down a positive angle turns clockwise: 90 degrees takes (1, 0) to about (0, 1).
Affine rotate(float degrees)
{
    const float t = degrees * kDegrees;
    const float c = std::cos(t);
    const float s = std::sin(t);
    return Affine(c, -s, 0, s, c, 0);
}

Affine scale(float x, float y)
{
    return Affine(x, 0, 0, 0, y, 0);
}

// R(axis)^-1 . [[1, tan(-k)], [0, 1]] . R(axis).
Affine skew(float k, float axis)
{
    const Affine r = rotate(axis);
    // For a rotation this is cos^2 + sin^2, about 1, so the inverse is filled in for any finite
    // angle. The test keeps a NaN angle from being divided through.
    const double det = static_cast<double>(r.a) * r.d - static_cast<double>(r.b) * r.c;
    Affine inverse;
    if (std::fabs(det) >= 1e-6) {
        inverse = Affine(static_cast<float>(r.d / det), static_cast<float>(-r.b / det), 0,
            static_cast<float>(-r.c / det), static_cast<float>(r.a / det), 0);
    }
    // Read from the right: turn by the axis, shear along x, turn back. With k = 45 and axis 0 the
    // shear is x' = x - y, so a point 10 above the baseline, (0, -10), goes to (10, -10) and the
    // glyph leans right.
    return inverse * Affine(1, std::tan(-k * kDegrees), 0, 0, 1, 0) * r;
}

// Takes (x, y) to (-y, x), so text laid out along x runs down the screen. The next constant takes
// (x, y) to (y, -x) and undoes it.
const Affine kQuarter(kQuarterCos, -1, 0, 1, kQuarterCos, 0);
const Affine kQuarterInverse(kQuarterCos, 1, 0, -1, kQuarterCos, 0);

// The shapes take their transforms in double precision, while the placing here is computed in
// float.
AffineT<double> toDouble(const Affine& m)
{
    return AffineT<double>(m.a, m.b, m.tx, m.c, m.d, m.ty);
}

Mat4T<float> toMat4(const Affine& m)
{
    Mat4T<float> out;
    out.m[0] = m.a;
    out.m[1] = m.c;
    out.m[4] = m.b;
    out.m[5] = m.d;
    out.m[12] = m.tx;
    out.m[13] = m.ty;
    return out;
}

// The limits start inverted at plus and minus 2^31, so the first point added sets all four. A NaN
// coordinate fails the comparisons in min and max and leaves the limits as they were. Without any
// point, rect() has a negative width and height.
struct Bounds {
    float minX = 2147483648.0f;
    float minY = 2147483648.0f;
    float maxX = -2147483648.0f;
    float maxY = -2147483648.0f;
    void add(const Vec2T<float>& p)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // The comparison is strict: a single point gives a rectangle of zero size that still counts as
    // not empty.
    bool empty() const { return maxX < minX || maxY < minY; }
    RectT<float> rect() const { return RectT<float>(minX, minY, maxX - minX, maxY - minY); }
};

// The corners of a box mapped by m widen bounds.
void addBox(Bounds& bounds, const RectT<float>& box, const Affine& m)
{
    // All four corners are needed, because after a rotation or skew any of them can be the
    // outermost one.
    bounds.add(m.apply(Vec2T<float>(box.x, box.y)));
    bounds.add(m.apply(Vec2T<float>(box.x, box.y + box.height)));
    bounds.add(m.apply(Vec2T<float>(box.x + box.width, box.y)));
    bounds.add(m.apply(Vec2T<float>(box.x + box.width, box.y + box.height)));
}

// The packed order is alpha, red, green, blue from the top byte down: 0x80FF0000 becomes red 1,
// green 0, blue 0 and alpha 128/255, about 0.5.
ColorT<float> unpack(uint32_t c)
{
    return ColorT<float>(static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
        static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f);
}

// A negative component marks a colour the animation has not set; the style's own colour then stays
// in use.
bool colourSet(const ColorT<float>& c)
{
    return c.r >= 0 && c.g >= 0 && c.b >= 0 && c.a >= 0;
}

// Looks at the style's width alone, so an animated width cannot switch a stroke on by itself. A
// float width of 0.1 passes, since it is stored as slightly more than the double 0.1.
bool hasStroke(const PerCharStyle& style)
{
    return static_cast<double>(style.strokeWidth) > 0.1;
}

// Projects p by n into view pixels of a width x height view.
Vec2T<float> project(const Mat4T<float>& n, const Vec2T<float>& p, int width, int height)
{
    // After the division by w, -1 to 1 spans the view: in a view 1920 wide, x = 0 lands at 960.
    // The y axis is scaled the same way without a flip. A w of zero is replaced by 1 to avoid
    // dividing by it.
    const Vec4T<float> v = n.mult(Vec4T<float>(p.x, p.y, 0, 1));
    const float w = v.w != 0 ? v.w : 1.0f;
    return Vec2T<float>((v.x / w + 1) * static_cast<float>(width) / 2, (v.y / w + 1) * static_cast<float>(height) / 2);
}

} // namespace

RenderLayer* TextSourceRender::layer() const
{
    return mProvider != nullptr ? mProvider->parent() : nullptr;
}

const PerCharStyle& TextSourceRender::styleOf(const TextBuilder::LayoutData3& character) const
{
    return character.style;
}

// entry.index must be a valid index into mCharScreenRects; drawList takes its indices from that
// range.
RectT<float> TextSourceRender::blendRect(const DrawEntry& entry) const
{
    // One pixel of margin around the character's screen rectangle.
    const RectT<float>& r = mCharScreenRects[static_cast<size_t>(entry.index)].first;
    // Rounded outwards before the margin is added: x = 10.4 with width 5.2 ends at 15.6 and gives
    // the span from 9 to 17, so antialiased edge pixels stay inside.
    const float x0 = std::floor(r.x) - 1;
    const float y0 = std::floor(r.y) - 1;
    return RectT<float>(x0, y0, std::ceil(r.x + r.width) + 1 - x0, std::ceil(r.y + r.height) + 1 - y0);
}

RectT<int> TextSourceRender::partArea(const std::vector<DrawEntry>& list, const Vec2i& pixels, const Vec2i& view) const
{
    // With equal sizes one view pixel is one target pixel, so the rectangles can be used as
    // texture coordinates without scaling.
    if (pixels != view || pixels.x <= 0 || pixels.y <= 0) {
        return RectT<int>();
    }
    // Every drawing reaches the texture through its entry's rectangle only. A blurred entry's blur reads the
    // texture around the rectangle as far as its sample radius: the part holds that much more, so that what
    // the blur reads beyond the part's edges is as empty as it is in the whole texture.
    Bounds ink;
    bool blurred = false;
    for (const DrawEntry& entry : list) {
        if (entry.shape == nullptr) {
            continue;
        }
        float reach = 0;
        if (entry.blur > 0) {
            // The inverse scale is read after preparing the shape, at the same time value as in
            // the drawing loop, so that both arrive at the same blur scale. A blur of 4 with an
            // inverse scale of 0.5 gives 8.
            entry.shape->prepareForTime(TimeUnit(0LL, 15.0));
            const float b = static_cast<float>(entry.blur / entry.shape->getInverseScale());
            // An inverse scale of zero makes the quotient infinite; no finite reach can then be
            // computed, and the whole target is used.
            if (!std::isfinite(b)) {
                return RectT<int>();
            }
            reach = static_cast<float>(GaussianBlurRender::SampleRadiusForScale(GaussianBlurRender::RoundScale(b)));
            blurred = blurred || reach > 0;
        }
        const RectT<float> r = blendRect(entry);
        // The reach is added on both sides: a rectangle from 9 to 17 with a reach of 12 needs -3
        // to 29. The part outside the target is cut off later.
        ink.add(Vec2T<float>(r.x - reach, r.y - reach));
        ink.add(Vec2T<float>(r.x + r.width + reach, r.y + r.height + reach));
    }
    if (ink.empty() || !std::isfinite(ink.minX) || !std::isfinite(ink.maxX) || !std::isfinite(ink.minY)
        || !std::isfinite(ink.maxY)) {
        return RectT<int>();
    }
    // Sizes in steps, so that moving text keeps drawing into textures of the same few sizes.
    auto span = [](float low, float high, int whole, int& origin, int& length) {
        const float limit = static_cast<float>(whole);
        // Clamped to 0..whole while still a float, because converting a far-off value to int would
        // overflow.
        const int first = static_cast<int>(std::floor(std::max(0.0f, std::min(low, limit))));
        const int last = static_cast<int>(std::ceil(std::max(0.0f, std::min(high, limit))));
        // Rounds up to a multiple of 16, with at least 16 and at most the whole size. From 37 to
        // 90 the length is 53, and (53 + 15) / 16 * 16 makes it 64.
        length = std::min(whole, std::max(kPartStep, (last - first + kPartStep - 1) / kPartStep * kPartStep));
        // A length that was rounded up may run past the end, so the origin moves back. From 1900
        // to 1920 of 1920 the length becomes 32 and the origin 1888, which still covers the wanted
        // span.
        origin = std::max(0, std::min(first, whole - length));
    };
    // A large blur runs on a half-size copy: a part of even origin and size halves on the whole texture's grid.
    if (blurred && (pixels.x % 2 != 0 || pixels.y % 2 != 0)) {
        return RectT<int>();
    }
    auto evenSpan = [&](float low, float high, int whole, int& origin, int& length) {
        // Rounding the low end down to even (37 to 36) loses nothing. The length is a multiple of
        // 16 or the even whole size, so moving the origin back to whole - length keeps it even
        // too.
        span(blurred ? std::floor(low / 2) * 2 : low, high, whole, origin, length);
    };
    RectT<int> area;
    evenSpan(ink.minX, ink.maxX, pixels.x, area.x, area.width);
    // Rows count from the bottom, as the drawing's scissor and the composite's placing do.
    const float height = static_cast<float>(view.y);
    // Flips y: in a view 1080 high, ink from y = 100 to 164 occupies rows 916 to 980.
    evenSpan(height - ink.maxY, height - ink.minY, pixels.y, area.y, area.height);
    // When both directions need everything there is nothing to save, and the empty rectangle
    // stands for the whole target. One shorter direction is enough to keep a part.
    if (area.width >= pixels.x && area.height >= pixels.y) {
        return RectT<int>();
    }
    return area;
}

// Returns 0 until a 3-D drawing with depth output has created the texture.
unsigned TextSourceRender::depthTextureId() const
{
    return mDepthTexture != nullptr ? mDepthTexture->id : 0;
}

std::shared_ptr<PLShape> TextSourceRender::createEmojiShape(TextBuilder::LayoutData3& character)
{
    // Characters with the same glyph share one texture: the first one uploads its bitmap, later
    // ones find it under this key and do not need their pixels.
    const std::string key = EmojiTextureKey(character);
    std::shared_ptr<GLTexture> texture = getTextureByCodepoint(key);
    if (texture == nullptr) {
        if (character.bitmapBuffer == nullptr) {
            return nullptr;
        }
        const Character::BitmapBuffer& bitmap = *character.bitmapBuffer;
        texture = CreateEmojiTexture(bitmap.width, bitmap.height, character.pixelMode, bitmap.pixels);
        if (texture == nullptr) {
            return nullptr;
        }
        texture->flipped = true;
        insertTexture(key, texture);
        // The pixels now live in the texture, so this record drops its buffer. If the cache is
        // cleared afterwards, the record yields no shape until it is given a bitmap again.
        character.bitmapBuffer.reset();
    }
    auto brush = std::make_shared<PLImageFillBrush>(texture);
    brush->edgeType = 0;
    // At least 1, because the sizes are divisors in the brush transform.
    const float wt = static_cast<float>(std::max(1, texture->width));
    const float ht = static_cast<float>(std::max(1, texture->height));
    const float w = static_cast<float>(character.getSize().x);
    const float h = static_cast<float>(character.getSize().y);
    const RectT<float>& b = character.glyphBox;
    const float cx = b.x + b.width / 2;
    const float cy = b.y + b.height / 2;
    // Scales the texture's pixels to the character's size and centres the result on the glyph box.
    // A 128 pixel wide texture for size 32 and a box from 0 to 40 gets scale 0.25 and offset 20 -
    // 16 = 4, so it covers 4 to 36.
    brush->setTransform(Affine(w / wt, 0, cx - w / 2, 0, h / ht, cy - h / 2));
    auto shape = std::make_shared<PLShape>(layer());
    shape->setBrush(brush);
    // The paths belong to the layout record, and buildVertexBuffer prepares them itself at the
    // scale it measures on screen.
    shape->setPreparePathInside(false);
    shape->addPaths(character.paths);
    return shape;
}

void TextSourceRender::buildVertexBuffer(std::vector<AnimationData>& data)
{
    if (mProvider == nullptr) {
        return;
    }
    TextSourceProvider& provider = *mProvider;
    std::vector<TextBuilder::LayoutData3>& records = provider.getLayoutData();
    // Records and animation entries are paired by index; whatever one list has beyond the other is
    // left untouched.
    const size_t count = std::min(records.size(), data.size());
    // This list grows by one rectangle per placed character and skips those without a shape,
    // whereas the two lists below are sized in advance and keep the record index.
    provider.glyphBounds.clear();
    // Entries start as an empty rectangle marked visible, so a character without any measurable
    // outline is still passed on by drawList.
    mCharScreenRects.assign(count, std::make_pair(RectT<float>(), true));
    provider.screenCorners.assign(count, std::vector<Vec2T<float>>());

    RenderLayer* owner = layer();
    const Vec2i size = owner != nullptr ? PassDrawing::layerSize(*owner, false) : Vec2i(1, 1);
    const int W = size.x;
    const int H = size.y;
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(owner);
    const float ratio = settings ? settings->resolutionRatio() : 1.0f;
    // One target pixel in view units, rounded up: a ratio of 0.5 gives 2, ratios of 1 and more
    // give 1. It widens the measured outlines, and a ratio that is not positive counts as 1.
    const float c = std::ceil(1.0f / (ratio > 0 ? ratio : 1.0f));
    const Mat4T<float> mvp = PassDrawing::mvpMatrix(owner);

    const TextBuilder& builder = provider.getTextBuilder();
    const Affine& tb = builder.layoutTransform;
    const bool vertical = builder.textDirection == TextBuilder::kVertical;
    const std::shared_ptr<TextPathOptions>& pathOptions = provider.pathOptions();
    const bool onPath = pathOptions != nullptr && pathOptions->textPath() != nullptr;
    const uint32_t animated = provider.animatedProperties();
    const float fontSize = static_cast<float>(builder.document.defaultStyle.fontSize);
    const TimeUnit pathTime(0LL, 15.0);

    Bounds text;
    for (size_t i = 0; i < count; ++i) {
        TextBuilder::LayoutData3& ch = records[i];
        const AnimationData& anim = data[i];
        const PerCharStyle& style = styleOf(ch);
        // The folder name counts only when the style's flag is set. An empty name yields a null
        // package, which selects the plain fill and stroke branch.
        const std::string folder = style.has(PerCharStyle::kStylePackage) ? style.stylePackage : std::string();
        std::vector<CustomTextStyleData>* package = stylePackage(folder);

        if (package == nullptr) {
            // The character no longer uses a package: its decoration shapes are dropped along with
            // the remembered folder, so a later return to a package builds them anew.
            if (!ch.decorationPackage.empty()) {
                ch.decorations.clear();
                ch.decorationPackage.clear();
            }
            // Shapes are built once and stay on the record; in later frames only their transforms,
            // opacities and colours change.
            if (ch.fillShape == nullptr) {
                if (!ch.isBitmap) {
                    ch.fillShape = std::make_shared<PLShape>(owner);
                    auto fill = std::make_shared<PLSolidFillBrush>(1.0f, 1.0f, 1.0f);
                    // With the nonzero rule, overlapping contours of the same direction stay
                    // filled, where the even-odd rule would leave holes.
                    fill->setFillRule(PLFillRuleNonZero);
                    ch.fillShape->setBrush(fill);
                    ch.strokeShape = std::make_shared<PLShape>(owner);
                    auto stroke = std::make_shared<PLSolidStrokeBrush>(1.0f, 1.0f, 1.0f);
                    stroke->setMiterLimit(2);
                    ch.strokeShape->setBrush(stroke);
                    for (const auto& shape : {ch.fillShape, ch.strokeShape}) {
                        shape->setPreparePathInside(false);
                        // Fill and stroke refer to the same path objects, so preparing the paths
                        // once below serves both.
                        shape->addPaths(ch.paths);
                    }
                } else {
                    ch.fillShape = createEmojiShape(ch);
                    ch.strokeShape.reset();
                }
            }
            // A colour glyph without a texture ends up here. It adds nothing to the bounds and
            // keeps its empty screen rectangle.
            if (ch.fillShape == nullptr) {
                continue;
            }
        } else {
            // Decorations belong to one folder. Changing the folder discards them, otherwise the
            // old package's shapes would go on being drawn.
            if (ch.decorationPackage != folder) {
                ch.decorations.clear();
                ch.decorationPackage = folder;
            }
            if (ch.decorations.empty()) {
                if (!ch.isBitmap) {
                    for (CustomTextStyleData& layerStyle : *package) {
                        // This happens in the frame that first needs the decorations, with that
                        // frame's animation record; later frames reuse the shapes and only move
                        // them.
                        ch.decorations.push_back(createShapeFromStyle(layerStyle, anim, ch, i, fontSize));
                    }
                } else if (std::shared_ptr<PLShape> emoji = createEmojiShape(ch)) {
                    // A colour glyph ignores the package's layers and shows its bitmap as a single
                    // entry without offset or blur.
                    ch.decorations.emplace_back(emoji, Vec2T<float>(0, 0), 0.0f);
                }
            }
            if (ch.decorations.empty()) {
                continue;
            }
        }

        // The character's transform.
        const Vec2T<float> E = ch.anchor;
        const RectT<float>& B = ch.glyphBox;
        const RectT<float>& F = ch.frame;
        const float shift = style.has(PerCharStyle::kBaselineShift) ? style.baselineShift : 0.0f;
        Affine m0;
        if (!vertical) {
            const Vec2T<float> A = anim.anchor;
            const Vec2T<float> P = anim.position;
            // Moves the anchor to the origin first, so that skew, scale and the later rotation all
            // turn around it.
            const Affine local = scale(anim.scale.x, anim.scale.y) * skew(anim.skew.x, anim.skew.y)
                * translate(-(A.x + E.x), -(A.y + E.y));
            if (!onPath) {
                // Without any animation the shifts by E cancel out and F - B remains, which
                // carries the glyph box from its own coordinates to its place in the layout, plus
                // the baseline shift.
                m0 = translate(F.x - B.x, F.y - B.y + shift) * translate(P.x + E.x, P.y + E.y) * rotate(anim.rotation)
                    * local;
            } else {
                // The character's place in the line is turned into a query point for the path. The
                // answer holds a position in p[0] and p[1] and an angle in degrees in p[2], which
                // is added to the character's own rotation.
                const Vec2T<float> q(ch.pathOffset + E.x + A.x + P.x, (F.y - B.y) + E.y + P.y);
                const std::array<float, 4> p = builder.getPathPosition(q, pathOptions);
                m0 = translate(p[0], p[1]) * rotate(anim.rotation + p[2]) * local;
            }
        } else {
            // The animation's vectors are turned back a quarter so that kQuarter restores them off
            // a path: a move of (0, 10) becomes (10, 0) here and (0, 10) again on screen.
            const Vec2T<float> A(anim.anchor.y, -anim.anchor.x);
            const Vec2T<float> P(anim.position.y, -anim.position.x);
            const Affine k = skew(anim.skew.x, anim.skew.y + 90.0f) * translate(-(A.x + E.x), -(A.y + E.y));
            if (!onPath) {
                // The line is laid out along x and then turned down the screen as a whole. Inside
                // the turn the axes have changed places, hence the swapped scale factors and the
                // skew axis with 90 added.
                m0 = kQuarter * translate(F.x - B.x + shift, F.y - B.y) * translate(P.x + E.x, P.y + E.y)
                    * rotate(anim.rotation) * scale(anim.scale.y, anim.scale.x) * k;
            } else {
                const Vec2T<float> q(ch.pathOffset + E.x + A.x + P.x, (F.y - B.y) + E.y + P.y);
                const std::array<float, 4> p = builder.getPathPosition(q, pathOptions);
                m0 = translate(p[0], p[1]) * rotate(anim.rotation + p[2]) * scale(anim.scale.x, anim.scale.y) * k;
            }
            if (ch.getIsRotating()) {
                if (ch.isBitmap) {
                    // Makes the counter-turn pivot on the anchor E, since E + Q(E) is the shift
                    // that leaves E in place. For E = (20, -10), qe is (10, 20) and the shift (30,
                    // 10); the inverse turn takes E to (-10, -20), and adding the shift gives (20,
                    // -10) again.
                    const Vec2T<float> qe = kQuarter.apply(E);
                    m0 = m0 * translate(E.x + qe.x, E.y + qe.y) * kQuarterInverse * ch.transform;
                } else {
                    // Outlines are turned back about the glyph's origin, and the character's own
                    // transform is applied before that.
                    m0 = m0 * kQuarterInverse * ch.transform;
                }
            }
        }
        // The layout's transform comes last and therefore moves, turns and scales the text as one
        // block.
        const Affine M = tb * m0;

        // Bounds.
        Bounds glyph;
        addBox(glyph, B, M);
        provider.glyphBounds.push_back(glyph.rect());
        // A line feed keeps its glyph bounds but does not widen the text bounds.
        const bool lineBreak = ch.codepoint == 0x0A;
        if (!lineBreak) {
            addBox(text, B, M);
        }
        // The advance cell rather than the ink: with ascender 80 and descender -20 it runs from y
        // = -80 to 20 around the baseline.
        Bounds cell;
        addBox(cell,
            RectT<float>(0, static_cast<float>(-ch.ascender), static_cast<float>(ch.advance.x),
                static_cast<float>(ch.ascender - ch.descender)),
            M);
        ch.drawBounds = cell.rect();

        // Brushes and shapes take opacity in percent: 0.5 becomes 50.
        const float opacity = anim.opacity * 100.0f;
        std::shared_ptr<PLShape> measured;
        if (package == nullptr) {
            ch.fillShape->setTransform(toDouble(M));
            ch.fillShape->setOpacity(opacity);
            if (ch.strokeShape != nullptr) {
                ch.strokeShape->setTransform(toDouble(M));
                ch.strokeShape->setOpacity(opacity);
            }
            measured = ch.fillShape;
        } else {
            for (auto& decoration : ch.decorations) {
                const std::shared_ptr<PLShape>& shape = std::get<0>(decoration);
                if (shape == nullptr) {
                    continue;
                }
                // The offset is applied inside M, so a decoration's displacement turns and scales
                // with its character.
                const Affine md = M * translate(std::get<1>(decoration));
                shape->setTransform(toDouble(md));
                shape->setOpacity(opacity);
                if (!lineBreak) {
                    // A displaced decoration widens the text bounds by its moved box; blur and
                    // stroke width are not counted in.
                    addBox(text, B, md);
                }
                // One decoration is enough to measure the scale, because they differ from each
                // other by a shift only.
                if (measured == nullptr) {
                    measured = shape;
                }
            }
        }

        // Screen measurement.
        if (measured != nullptr) {
            // Read after the transforms above were set, because the model matrix has to reflect
            // this frame's placement.
            const Mat4T<float> n = mvp * measured->modelMatrix();
            float s = 1.0f;
            if (!ch.isBitmap) {
                const Vec2T<float> a = project(n, Vec2T<float>(F.x, F.y), W, H);
                const Vec2T<float> b = project(n, Vec2T<float>(F.x + F.width, F.y + F.height), W, H);
                const float diagonal = std::sqrt(F.width * F.width + F.height * F.height);
                const float dx = a.x - b.x;
                const float dy = a.y - b.y;
                // Compares the frame's diagonal on screen with its own length: a 30 by 40 frame
                // has a diagonal of 50, and if it measures 100 pixels at ratio 1 the scale is 2.
                s = diagonal > 0 ? ratio * std::sqrt(dx * dx + dy * dy) / diagonal : 1.0f;
                // A collapsed or non-finite projection gives no usable scale, so 1 stands in for
                // it.
                if (!std::isfinite(s) || !(s > 0)) {
                    s = 1.0f;
                }
                // The flattening resolution follows the scale: keep it within the shapes' own bounds.
                s = static_cast<float>(
                    std::min(PLShape::kMaxScale, std::max(PLShape::kMinScale, static_cast<double>(s))));
            }
            RectT<float> U;
            bool first = true;
            for (const auto& path : ch.paths) {
                if (path == nullptr) {
                    continue;
                }
                // Must come before boundingBox, and it also leaves the paths at this scale for the
                // drawing.
                path->prepareForTime(pathTime, s);
                const RectT<double> box = path->boundingBox();
                const RectT<float> pb(static_cast<float>(box.x), static_cast<float>(box.y),
                    static_cast<float>(box.width), static_cast<float>(box.height));
                // An all-zero box is replaced instead of united, since a union with it would
                // stretch the result to the origin.
                const bool zero = U.x == 0 && U.y == 0 && U.width == 0 && U.height == 0;
                if (first || zero) {
                    U = pb;
                } else {
                    const float l = std::min(U.x, pb.x);
                    const float t = std::min(U.y, pb.y);
                    const float r = std::max(U.x + U.width, pb.x + pb.width);
                    const float btm = std::max(U.y + U.height, pb.y + pb.height);
                    U = RectT<float>(l, t, r - l, btm - t);
                }
                first = false;
            }
            Bounds screen;
            std::vector<Vec2T<float>>& corners = provider.screenCorners[i];
            if (package == nullptr) {
                if (U.width > 0 && U.height > 0) {
                    // A style width of 3, an animated 0.5 and c = 1 give a padding of ceil(4.5) =
                    // 5. A negative animated width can shrink the sum to zero but not below, so c
                    // remains.
                    const float pad
                        = std::ceil(std::max(0.0f, style.strokeWidth + static_cast<float>(anim.strokeWidth)) + c);
                    const float x0 = std::floor(U.x - pad);
                    const float x1 = std::ceil(U.x + U.width + pad);
                    const float y0 = std::floor(U.y - pad);
                    const float y1 = std::ceil(U.y + U.height + pad);
                    for (const Vec2T<float>& p :
                        {Vec2T<float>(x0, y0), Vec2T<float>(x0, y1), Vec2T<float>(x1, y1), Vec2T<float>(x1, y0)}) {
                        const Vec2T<float> v = project(n, p, W, H);
                        corners.push_back(v);
                        screen.add(v);
                    }
                }
            } else if (U.width > 0 && U.height > 0) {
                for (auto& decoration : ch.decorations) {
                    const std::shared_ptr<PLShape>& shape = std::get<0>(decoration);
                    if (shape == nullptr) {
                        continue;
                    }
                    // Room for the blur on both sides, plus the stroke width when the brush turns
                    // out to be a stroke; for other brushes the cast gives null.
                    float pad = 2.0f * std::get<2>(decoration);
                    if (const auto* stroke = dynamic_cast<const PLStrokeBrush*>(shape->brush().get())) {
                        pad += stroke->strokeWidth();
                    }
                    const Mat4T<float> nd = mvp * shape->modelMatrix();
                    const float x0 = std::floor(U.x - pad - c);
                    const float x1 = std::ceil(U.x + U.width + pad + c);
                    const float y0 = std::floor(U.y - pad - c);
                    const float y1 = std::ceil(U.y + U.height + pad + c);
                    for (const Vec2T<float>& p :
                        {Vec2T<float>(x0, y0), Vec2T<float>(x0, y1), Vec2T<float>(x1, y1), Vec2T<float>(x1, y0)}) {
                        const Vec2T<float> v = project(nd, p, W, H);
                        // The provider keeps four corners per character, those of the first
                        // decoration present, while the screen rectangle grows over all of them.
                        if (corners.size() < 4) {
                            corners.push_back(v);
                        }
                        screen.add(v);
                    }
                }
            }
            if (!screen.empty()) {
                const RectT<float> R = screen.rect();
                mCharScreenRects[i].first = R;
                // The comparisons are strict: a rectangle that begins exactly at the right edge or
                // ends exactly at 0 is not visible, and drawList leaves the character out.
                mCharScreenRects[i].second = R.x < static_cast<float>(W) && R.y < static_cast<float>(H)
                    && R.x + R.width > 0 && R.y + R.height > 0;
            }
        }

        // Colours of an outline glyph without a package.
        if (package == nullptr && !ch.isBitmap) {
            const PerCharStyle& base = builder.document.defaultStyle;
            const bool applyFill = style.has(PerCharStyle::kApplyFill) ? style.applyFill : base.applyFill;
            if (applyFill) {
                ColorT<float> colour = unpack(style.fillColor);
                // The animated colour needs both the property bit and a set value; otherwise the
                // style's colour applies.
                if ((animated & BaseAnimation::kFillColor) != 0 && colourSet(anim.fillColor)) {
                    colour = anim.fillColor;
                }
                // The unchecked cast relies on this branch being limited to outline glyphs without
                // a package, whose brushes were created above with exactly these types.
                auto* fill = static_cast<PLSolidFillBrush*>(ch.fillShape->brush().get());
                fill->setColor(colour.r, colour.g, colour.b);
                fill->setOpacity(colour.a * 100.0f);
            }
            if (hasStroke(style) && ch.strokeShape != nullptr) {
                ColorT<float> colour = unpack(style.strokeColor);
                if ((animated & BaseAnimation::kStrokeColor) != 0 && colourSet(anim.strokeColor)) {
                    colour = anim.strokeColor;
                }
                auto* stroke = static_cast<PLSolidStrokeBrush*>(ch.strokeShape->brush().get());
                stroke->setColor(colour.r, colour.g, colour.b);
                stroke->setOpacity(colour.a * 100.0f);
                // The animation adds to the style's width, and a negative sum is held at zero.
                stroke->setWidth(std::max(0.0f, style.strokeWidth + static_cast<float>(anim.strokeWidth)));
            }
        }
    }
    provider.textBounds = text.rect();
}

std::vector<TextSourceRender::DrawEntry> TextSourceRender::drawList()
{
    std::vector<DrawEntry> list;
    if (mProvider == nullptr) {
        return list;
    }
    std::vector<TextBuilder::LayoutData3>& records = mProvider->getLayoutData();
    const TextBuilder& builder = mProvider->getTextBuilder();
    const PerCharStyle& base = builder.document.defaultStyle;
    const size_t count = std::min(records.size(), mCharScreenRects.size());
    auto addDecorations = [&list](const TextBuilder::LayoutData3& ch, int index) {
        for (const auto& decoration : ch.decorations) {
            list.push_back(DrawEntry{std::get<0>(decoration), std::get<1>(decoration), std::get<2>(decoration), index});
        }
    };

    // Here each character is finished before the next begins, so a later character's stroke may
    // cover an earlier one's fill.
    if (!builder.strokeStyleAll) {
        for (size_t i = 0; i < count; ++i) {
            if (!mCharScreenRects[i].second) {
                continue;
            }
            const TextBuilder::LayoutData3& ch = records[i];
            const PerCharStyle& style = styleOf(ch);
            const int index = static_cast<int>(i);
            if (stylePackage(style.has(PerCharStyle::kStylePackage) ? style.stylePackage : std::string()) != nullptr) {
                addDecorations(ch, index);
                continue;
            }
            const int strokeStyle = style.has(PerCharStyle::kStrokeStyle) ? style.strokeStyle : base.strokeStyle;
            const bool applyFill = style.has(PerCharStyle::kApplyFill) ? style.applyFill : base.applyFill;
            // A fill or stroke that is switched off stays in the list with a null shape, which the
            // measuring and drawing loops skip.
            const DrawEntry fill{applyFill ? ch.fillShape : nullptr, Vec2T<float>(0, 0), 0, index};
            const DrawEntry stroke{hasStroke(style) ? ch.strokeShape : nullptr, Vec2T<float>(0, 0), 0, index};
            if (strokeStyle == PerCharStyle::kStrokeOverFill) {
                list.push_back(fill);
                list.push_back(stroke);
            } else {
                list.push_back(stroke);
                list.push_back(fill);
            }
        }
        return list;
    }

    std::vector<size_t> plain;
    // Remembers the order in which the folders first appear; the map alone would return them
    // sorted by name.
    std::vector<std::string> folders;
    std::map<std::string, std::vector<size_t>> groups;
    for (size_t i = 0; i < count; ++i) {
        if (!mCharScreenRects[i].second) {
            continue;
        }
        const PerCharStyle& style = styleOf(records[i]);
        const std::string folder = style.has(PerCharStyle::kStylePackage) ? style.stylePackage : std::string();
        if (stylePackage(folder) == nullptr) {
            plain.push_back(i);
            continue;
        }
        std::vector<size_t>& group = groups[folder];
        if (group.empty()) {
            folders.push_back(folder);
        }
        group.push_back(i);
    }
    const size_t n = plain.size();
    // The lower half is drawn first. With three characters and the stroke over the fill, entries 0
    // to 2 are fills and 3 to 5 strokes, so no fill covers a neighbour's stroke.
    list.resize(2 * n);
    const bool strokeOver = base.strokeStyle == PerCharStyle::kStrokeOverFill;
    for (size_t k = 0; k < n; ++k) {
        const TextBuilder::LayoutData3& ch = records[plain[k]];
        const int index = static_cast<int>(plain[k]);
        // In this mode the document's default style decides about fill and stroke for all plain
        // characters, in place of their own styles.
        const DrawEntry fill{base.applyFill ? ch.fillShape : nullptr, Vec2T<float>(0, 0), 0, index};
        const DrawEntry stroke{hasStroke(base) ? ch.strokeShape : nullptr, Vec2T<float>(0, 0), 0, index};
        list[k] = strokeOver ? fill : stroke;
        list[n + k] = strokeOver ? stroke : fill;
    }
    for (const std::string& folder : folders) {
        const std::vector<size_t>& group = groups[folder];
        size_t layers = 0;
        for (size_t i : group) {
            layers = std::max(layers, records[i].decorations.size());
        }
        // Goes layer by layer through the whole group, so one character's upper layer is not
        // covered by a neighbour's lower one.
        for (size_t j = 0; j < layers; ++j) {
            for (size_t i : group) {
                const auto& decorations = records[i].decorations;
                // Records may hold fewer layers than the longest in the group, as a colour glyph
                // does with its single entry.
                if (decorations.size() > j) {
                    const auto& d = decorations[j];
                    list.push_back(DrawEntry{std::get<0>(d), std::get<1>(d), std::get<2>(d), static_cast<int>(i)});
                }
            }
        }
    }
    return list;
}

bool TextSourceRender::updateTextureWithCurrentFrameData(std::shared_ptr<GLTexture>& out)
{
    if (mProvider == nullptr) {
        out.reset();
        return false;
    }
    if (mProvider->getTextBuilder().document.plainText().empty()) {
        out.reset();
        return true;
    }
    // A drawing of a part stays only while a part may be placed.
    const bool partAllowed = mProvider->partPictureAllowed();
    // If the last drawing holds a part and parts are no longer allowed, the text is drawn again
    // even without a change.
    if (mProvider->dirtyFlags() == 0 && (partAllowed || mContentArea.isEmpty())) {
        out = mTexture;
        return false;
    }
    RenderLayer* owner = layer();
    std::shared_ptr<GLFrameBufferManager> framebuffers = PassDrawing::frameBuffers(owner);
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    const std::vector<DrawEntry> list = drawList();
    if (owner == nullptr || destination == nullptr || list.empty()) {
        // This return and the ones below leave the dirty flags set, so the next call tries again.
        out.reset();
        return false;
    }
    const Vec2i pixels = PassDrawing::layerSize(*owner, true);
    const Vec2i view = PassDrawing::layerSize(*owner, false);
    if (pixels.x <= 0 || pixels.y <= 0) {
        out.reset();
        return false;
    }
    const bool is3D = PassDrawing::is3D(owner);
    // In 2-D the texture may hold only the part of the target the characters cover; the view is then the
    // target's, moved so that the part's origin falls on the texture's.
    mContentArea = partAllowed && !is3D ? partArea(list, pixels, view) : RectT<int>();
    const RectT<int> area = mContentArea;
    const bool part = !area.isEmpty();
    const Vec2i size = part ? Vec2i(area.width, area.height) : pixels;
    // The texture is kept while its size fits. The stepped part sizes make that likely even when
    // the text moves.
    if (mTexture == nullptr || mTexture->width != size.x || mTexture->height != size.y) {
        mTexture = PassDrawing::generateTexture(owner, size.x, size.y);
    }
    std::shared_ptr<GLTexture> scratch = PassDrawing::generateTexture(owner, size.x, size.y);
    std::shared_ptr<GLTexture> spare;
    if (mTexture == nullptr || scratch == nullptr) {
        out.reset();
        return false;
    }
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(owner);

    // No path returns between here and restore(), so the caller's destination settings are put
    // back after every drawing that gets this far.
    destination->save();
    destination->setTexture(mTexture);
    bool depthOutput = false;
    if (is3D) {
        const int version = settings && settings->glVersion() ? *settings->glVersion() : 0;
        if (version >= 3 && mProvider->oitBlend()) {
            if (mDepthTexture == nullptr || mDepthTexture->id == 0 || mDepthTexture->width != pixels.x
                || mDepthTexture->height != pixels.y) {
                if (mDepthTexture != nullptr && mDepthTexture->id != 0) {
                    DeleteTexture(*mDepthTexture);
                }
                mDepthTexture = std::make_shared<GLTexture>(CreateTextureR32(pixels.x, pixels.y));
            }
            destination->setColorAttachment(1, mDepthTexture);
            // With attachment 0 off, the clear reaches the depth texture alone. Afterwards the
            // attachments swap back, so that clearing and blending colour does not touch it.
            destination->setColorAttachmentEnable(0, false);
            destination->setColorAttachmentEnable(1, true);
            framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
            destination->setColorAttachmentEnable(0, true);
            destination->setColorAttachmentEnable(1, false);
            depthOutput = mDepthTexture->id != 0;
        } else {
            GLSetDepthAlwaysPasses(true);
        }
    }
    // The texture starts out transparent, since the shapes are blended onto it one by one.
    framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    if (mBlendPass == nullptr) {
        mBlendPass = new LocalBlendPass(owner);
    }
    // The blend pass takes the texture to cover its view: the part, in view pixels, when drawing one.
    const float partLeft = static_cast<float>(area.x);
    // The part's rows count from the bottom, the blend pass works with y down: in a view 1080
    // high, a part at row 916 with height 64 begins at y = 1080 - 916 - 64 = 100.
    const float partTop = static_cast<float>(view.y - area.y - area.height);
    mBlendPass->setViewSize(part ? area.width : view.x, part ? area.height : view.y);
    const TimeUnit shapeTime(0LL, 15.0);

    // Each shape is drawn alone into the scratch texture and blended into the text texture inside its
    // character's rectangle. Unblurred shapes are drawn and clipped (scissored) to their rectangles, so shapes
    // whose rectangles do not overlap can share one scratch drawing: each goes into the earliest batch after
    // the last one holding a shape it overlaps, which keeps the order wherever it matters. A blurred shape
    // reads around its rectangle and is drawn on its own.
    struct Placed {
        // Points into the draw list, which is const and outlives the batches.
        const DrawEntry* entry;
        RectT<float> rect;
    };
    const float sx = static_cast<float>(pixels.x) / static_cast<float>(std::max(1, view.x));
    const float sy = static_cast<float>(pixels.y) / static_cast<float>(std::max(1, view.y));
    auto overlaps = [](const RectT<float>& a, const RectT<float>& b) {
        // Rectangles that merely touch do not overlap and may share a batch.
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    auto scissorTo = [&](const RectT<float>& r) {
        // Clamped in floating point first: a far-off rectangle must not overflow the integer conversion.
        auto clampTo = [](float v, int limit) {
            return static_cast<int>(std::min(static_cast<float>(limit), std::max(0.0f, v)));
        };
        const float ox = part ? static_cast<float>(area.x) : 0.0f;
        const float oy = part ? static_cast<float>(area.y) : 0.0f;
        const int x0 = clampTo(std::floor(r.x * sx) - ox, size.x);
        // Flips y for the scissor: in a view 1080 high at scale 1, a rectangle from y = 100 with
        // height 64 starts at row 916, which is row 0 of a part beginning at 916. Rounding
        // outwards keeps partly covered pixels.
        const int y0 = clampTo(std::floor((static_cast<float>(view.y) - r.y - r.height) * sy) - oy, size.y);
        const int x1 = clampTo(std::ceil((r.x + r.width) * sx) - ox, size.x);
        const int y1 = clampTo(std::ceil((static_cast<float>(view.y) - r.y) * sy) - oy, size.y);
        GLEnableScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    };
    auto drawShape = [&](const DrawEntry& entry, const RectT<float>* clip) {
        destination->setTexture(scratch);
        destination->setDepthBufferEnable(is3D && !depthOutput);
        if (part) {
            // The viewport keeps the full target's size and is moved by the part's origin, so the
            // projection stays the same and only the window onto it changes.
            destination->setViewport(-area.x, -area.y, pixels.x, pixels.y);
        }
        if (clip != nullptr) {
            // Set before the clear below, so that clearing one shape's rectangle leaves the other
            // shapes of the batch in the scratch texture.
            scissorTo(*clip);
        }
        framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
        if (depthOutput) {
            // The depth output is switched on after the clear, because it collects the depth of
            // all shapes and must keep what earlier ones wrote.
            destination->setColorAttachmentEnable(1, true);
            framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
        }
        entry.shape->setDrawDepth(depthOutput);
        entry.shape->draw();
        entry.shape->handleChanged();
        if (depthOutput) {
            destination->setColorAttachmentEnable(1, false);
        }
        if (clip != nullptr) {
            GLDisableScissor();
        }
        if (part) {
            destination->setViewport(0, 0, 0, 0);
        }
    };
    auto blendInto = [&](const std::shared_ptr<GLTexture>& source, const std::vector<RectT<float>>& rects) {
        if (settings) {
            settings->enableBlend();
        }
        destination->setTexture(mTexture);
        destination->setDepthBufferEnable(false);
        framebuffers->useCurrentDestination(false, ColorT<float>(0, 0, 0, 0));
        for (const RectT<float>& rect : rects) {
            // The pass sees the part as its whole view, so the rectangle becomes relative to it: x
            // = 40 in a part starting at 36 becomes 4.
            mBlendPass->setRect(
                part ? RectT<float>(rect.x - partLeft, rect.y - partTop, rect.width, rect.height) : rect);
            mBlendPass->draw(source);
        }
        if (settings) {
            settings->disableBlend();
        }
    };
    std::vector<std::vector<Placed>> batches;
    auto flush = [&]() {
        // Batches go in order. Within one, all shapes are drawn first and the destination then
        // switches to the text texture once for all their rectangles.
        for (const std::vector<Placed>& batch : batches) {
            std::vector<RectT<float>> rects;
            for (const Placed& placed : batch) {
                drawShape(*placed.entry, &placed.rect);
                rects.push_back(placed.rect);
            }
            blendInto(scratch, rects);
        }
        batches.clear();
    };

    for (const DrawEntry& entry : list) {
        if (entry.shape == nullptr) {
            continue;
        }
        // The path count and the inverse scale are read from the prepared shape.
        entry.shape->prepareForTime(shapeTime);
        if (entry.shape->pathCount() == 0) {
            continue;
        }
        const RectT<float> rect = blendRect(entry);
        const float b = static_cast<float>(entry.blur / entry.shape->getInverseScale());
        if (b < 1.0f) {
            // Walks back from the newest batch. If the newest overlap is in batch 1 of 0 to 2, the
            // loop stops at k = 2 and the shape joins batch 2. Without any overlap it joins batch
            // 0, and an index equal to the count opens a new batch.
            size_t at = 0;
            for (size_t k = batches.size(); k > 0; --k) {
                const std::vector<Placed>& batch = batches[k - 1];
                if (std::any_of(batch.begin(), batch.end(), [&](const Placed& p) { return overlaps(p.rect, rect); })) {
                    at = k;
                    break;
                }
            }
            if (at == batches.size()) {
                batches.emplace_back();
            }
            batches[at].push_back(Placed{&entry, rect});
            continue;
        }

        // Everything collected so far lies below the blurred shape and has to reach the texture
        // before it; flushing also frees the scratch texture.
        flush();
        // Drawn without a clip, as the blur needs the pixels around the rectangle and a scratch
        // texture cleared in full.
        drawShape(entry, nullptr);
        std::shared_ptr<GLTexture> source = scratch;
        if (mBlur == nullptr) {
            mBlur = new GaussianBlurRender(false);
        }
        // Created on the first blurred entry and reused for the following ones in this drawing.
        if (spare == nullptr) {
            spare = PassDrawing::generateTexture(owner, size.x, size.y);
        }
        if (spare != nullptr) {
            destination->setTexture(spare);
            destination->setDepthBufferEnable(false);
            framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
            mBlur->setBlurScale(b);
            if (mBlur->draw(owner, part ? size : view, scratch, 0)) {
                // If the spare texture or the blur is not available, source stays the sharp
                // drawing and the shape appears without blur. On success the two textures change
                // roles, and the next shape clears whichever is then the scratch.
                source = spare;
                std::swap(scratch, spare);
            }
        }
        blendInto(source, {rect});
    }
    // Draws the batches gathered since the last blurred shape.
    flush();
    // The paths are shared between shapes, so their changes are marked as handled once, after the
    // last shape has been drawn.
    for (TextBuilder::LayoutData3& ch : mProvider->getLayoutData()) {
        for (const auto& path : ch.paths) {
            if (path != nullptr) {
                path->handleChanged();
            }
        }
    }
    if (depthOutput) {
        destination->removeColorAttachment(1);
    } else if (is3D) {
        GLSetDepthAlwaysPasses(false);
    }
    out = mTexture;
    destination->restore();
    // Reached by a completed drawing alone; until something changes, the next call can return the
    // same texture.
    mProvider->setDirtyFlags(0);
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
