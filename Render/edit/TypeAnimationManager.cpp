/*
 * Turns a style number into an entrance animation on a text layer. AddAnimByType settles a random
 * style, shifts the pivot where the style asks for it, then calls one preset through a table. The
 * presets combine a few helpers that key opacity, scale, rotation or position from s onwards;
 * typing attaches a text animator instead. End values such as opacity, scale and position are read
 * from the layer during the call, so the layer must already be in its resting state.
 */
#include "edit/TypeAnimationManager.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/Vec3T.h"
#include "edit/RandomTool.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamNames.h"
#include "properties/TextDocument.h"
#include "text/TextAnimation.h"
#include "text/TextAnimator.h"
#include "text/TextSelector.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderTextLayer.h"
#include "tree/TransformManager.h"

namespace NQVideoEngine {
namespace Tindra {

using Core::KeyframeStream;
using Core::PropertyValue;
using Core::RenderLayer;
using Core::RenderTextLayer;
using Core::Vec3T;
namespace Names = Core::LayerStreamNames;

namespace {

// Timing and pivot of one style. A new style needs its row at the matching index, and the table
// must reach up to Randomize, the bound that rowOf checks.
struct StyleRow {
    long long lead;
    long long length;
    int pivot;
};

// Indexed by AnimationStyle.
const StyleRow kStyles[]
    = {{0, 0, 1}, {0, 1, 1}, {100, 275, 1}, {167, 333, 1}, {167, 333, 1}, {167, 333, 1}, {200, 367, 1}, {167, 367, 1},
        {500, 1000, 1}, {167, 445, 0}, {167, 445, 2}, {167, 445, 1}, {100, 200, 1}, {100, 200, 1}, {167, 1167, 1},
        {167, 1167, 0}, {167, 1167, 2}, {167, 1167, 1}, {167, 1167, 1}, {167, 1167, 1}, {0, 0, 1}};

const StyleRow& rowOf(TypeAnimationManager::AnimationStyle style)
{
    const int index = static_cast<int>(style);
    return index >= 0 && index <= TypeAnimationManager::Randomize ? kStyles[index] : kStyles[0];
}

std::shared_ptr<KeyframeStream> stream(RenderLayer* layer, const std::string& name)
{
    return layer->transformManager()->rootStream()->getKeyframeStreamByMatchName(name);
}

void addNumber(
    RenderLayer* layer, const std::string& name, long long t, double value, Core::ProgressInterpolatorType type)
{
    // A layer without the named stream is skipped silently; keys for its other streams are still
    // written.
    if (const auto s = stream(layer, name)) {
        s->addKeyframe(t, PropertyValue(value, PropertyValue::kOneD), type);
    }
}

void addVector(RenderLayer* layer, const std::string& name, long long t, const Vec3T<float>& value, bool spatial,
    Core::ProgressInterpolatorType type)
{
    if (const auto s = stream(layer, name)) {
        s->addKeyframe(t, PropertyValue(value, spatial), type);
    }
}

float opacityOf(RenderLayer* layer)
{
    return layer->transformManager()->opacity();
}

Vec3T<float> scalePercent(RenderLayer* layer)
{
    const Vec3T<float> s = layer->scale();
    // The layer gives scale as a factor while the keys take percent: 1.5 becomes 150.
    return Vec3T<float>(s.x * 100, s.y * 100, s.z * 100);
}

float fontSizeOf(RenderTextLayer* layer)
{
    const Core::TextDocument* document = layer->textDocument();
    // Without a document the size is 0, so the slides start at the resting position and just their
    // fade is left.
    return document != nullptr ? static_cast<float>(document->styledText.defaultStyle.fontSize) : 0.0f;
}

void cutOn(RenderTextLayer* layer, long long s)
{
    const float o = opacityOf(layer);
    addNumber(layer, Names::OPACITY, s, 0, Core::kInterpolatorHold);
    // The hold key at s keeps the text hidden until this jump one millisecond later, which is why
    // the table gives CutOn a length of 1.
    addNumber(layer, Names::OPACITY, s + 1, o, Core::kInterpolatorHold);
}

void fade(RenderTextLayer* layer, long long s, long long d)
{
    const float o = opacityOf(layer);
    addNumber(layer, Names::OPACITY, s, 0, Core::kInterpolatorCubicIn);
    addNumber(layer, Names::OPACITY, s + d, o, Core::kInterpolatorHold);
}

// z is the starting depth scale in percent: 100 for the presets that grow from flat in x and y, 0
// for the springy one, which starts from nothing on all three axes.
void scaleFromFlat(RenderTextLayer* layer, long long s, long long d, Core::ProgressInterpolatorType type, float z)
{
    const Vec3T<float> final = scalePercent(layer);
    addVector(layer, Names::SCALE, s, Vec3T<float>(0, 0, z), false, type);
    addVector(layer, Names::SCALE, s + d, final, false, Core::kInterpolatorHold);
}

// Samples every 40 ms of a swing that rises from flat, peaks and dies out before 75 % of d.
void dampedSwing(RenderTextLayer* layer, const std::string& name, long long s, long long d)
{
    // With d of 0 or less the body never runs, so there is no division by zero; t also stays below
    // d, so no sample shares the time of the closing key.
    for (long long t = 0; t < d; t += 40) {
        const double x = static_cast<double>(t) / static_cast<double>(d);
        double angle = 0;
        if (x > 0 && x < 0.75) {
            // The decay follows elapsed milliseconds, not the share of d. For d = 445 the sample
            // at 40 is 92 * 0.998 / 1.246, about 74; at 320 it is about 14, and from 360 (x =
            // 0.81) on it is 0.
            angle = 92.0 * std::cos(0.6366197723675814 * x) / std::exp(5.5 * static_cast<double>(t) / 1000.0);
        }
        addNumber(layer, name, s + t, angle, Core::kInterpolatorLinear);
    }
    addNumber(layer, name, s + d, 0, Core::kInterpolatorHold);
}

// final is the layer's own angle, read by the caller before any rotation key is added; the turn
// starts at 90 and bounces into it.
void springySwing(RenderTextLayer* layer, const std::string& name, float final, long long s, long long d)
{
    cutOn(layer, s);
    addNumber(layer, name, s, 90, Core::kInterpolatorBounceOut);
    addNumber(layer, name, s + d, final, Core::kInterpolatorHold);
}

void slideFrom(
    RenderTextLayer* layer, const Vec3T<float>& offset, long long s, long long d, Core::ProgressInterpolatorType type)
{
    const Vec3T<float> p = layer->position();
    // offset leads from the resting place to the start: x 300 with offset 60 starts at 360 and is
    // back at 300 at s + d.
    addVector(layer, Names::POSITION, s, Vec3T<float>(p.x + offset.x, p.y + offset.y, p.z + offset.z), true, type);
    addVector(layer, Names::POSITION, s + d, p, true, Core::kInterpolatorHold);
}

void springyFade(RenderTextLayer* layer, long long s, long long d)
{
    const float o = opacityOf(layer);
    addNumber(layer, Names::OPACITY, s, 0, Core::kInterpolatorCubicIn);
    // Full opacity comes after about a third of the move, rounded up: d = 1167 gives ceil(388.611)
    // = 389, so most of the bounce is seen undimmed.
    const long long full = static_cast<long long>(std::ceil(0.333 * static_cast<double>(d)));
    addNumber(layer, Names::OPACITY, s + full, o, Core::kInterpolatorHold);
}

} // namespace

void TypeAnimationManager::AddAnimByType(
    RenderTextLayer* layer, AnimationStyle style, long long s, long long d, int width, int height)
{
    if (layer == nullptr) {
        return;
    }
    // Resolved before the range check and the lookup, because Randomize has no entry in the preset
    // table.
    while (style == Randomize) {
        style = static_cast<AnimationStyle>(RandomTool::RandomInt(1, 19));
    }
    if (style <= None || style > Randomize) {
        return;
    }
    ChangeAnchorByStyle(layer, style, width, height);
    using Preset = void (*)(RenderTextLayer*, long long, long long);
    // Indexed by style, so the order must follow the enum. The null entry for None is never
    // called, as the check above returns first. Top and bottom swings share a function and differ
    // by the pivot set just before.
    static const Preset kPresets[] = {nullptr, AddCutOnAnim, AddFadeAnim, AddFastScaleAnim, AddEaseOutAnim,
        AddEaseInAnim, AddBounceAnim, AddBackAnim, AddTypeOutAnim, AddSwingXAnim, AddSwingXAnim, AddSwingSideAnim,
        AddSlideLeftAnim, AddSlideDownAnim, AddSpringyScaleAnim, AddSpringySwingXAnim, AddSpringySwingXAnim,
        AddSpringySwingSideAnim, AddSpringySlideLeftAnim, AddSpringySlideDownAnim};
    kPresets[style](layer, s, d);
}

void TypeAnimationManager::AddRandomizeAnim(RenderTextLayer* layer, long long s, long long d, int width, int height)
{
    AddAnimByType(layer, static_cast<AnimationStyle>(RandomTool::RandomInt(1, 19)), s, d, width, height);
}

void TypeAnimationManager::ChangeAnchorByStyle(RenderLayer* layer, AnimationStyle style, int width, int height)
{
    (void)width;
    if (layer == nullptr || style < None || style > Randomize) {
        return;
    }
    const int pivot = GetAnchorTypeByStyle(style);
    if (pivot == 1) {
        return;
    }
    // For height 80 a top style gives -40 and a bottom style +40. The shift is added to the
    // present anchor and position, so a second call on the same layer moves the pivot by another
    // half height.
    const float k = (pivot == 0 ? -1.0f : 1.0f) * static_cast<float>(height) / 2.0f;
    const Vec3T<float> a = layer->anchor();
    const Vec3T<float> p = layer->position();
    layer->setAnchor(Vec3T<float>(a.x, a.y + k, a.z));
    layer->setPosition(Vec3T<float>(p.x, p.y + k, p.z));
}

int TypeAnimationManager::GetAnchorTypeByStyle(AnimationStyle style)
{
    return rowOf(style).pivot;
}

long long TypeAnimationManager::GetSuggestEaseInDuration(AnimationStyle style)
{
    return rowOf(style).lead;
}

// Just a suggestion: AddAnimByType uses the s and d it is given and does not consult the table for
// them.
long long TypeAnimationManager::GetSuggestDuration(AnimationStyle style)
{
    return rowOf(style).length;
}

float TypeAnimationManager::GetSpeedByType(AnimationSpeed speed)
{
    switch (speed) {
    case Slow:
        return 1.5f;
    case Slower:
        return 2.0f;
    default:
        return 1.0f;
    }
}

void TypeAnimationManager::AddCutOnAnim(RenderTextLayer* layer, long long s, long long d)
{
    (void)d;
    if (layer != nullptr) {
        cutOn(layer, s);
    }
}

void TypeAnimationManager::AddFadeAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        fade(layer, s, d);
    }
}

void TypeAnimationManager::AddFastScaleAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        scaleFromFlat(layer, s, d, Core::kInterpolatorLinear, 100);
    }
}

void TypeAnimationManager::AddEaseOutAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        scaleFromFlat(layer, s, d, Core::kInterpolatorCircualOut, 100);
    }
}

void TypeAnimationManager::AddEaseInAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        scaleFromFlat(layer, s, d, Core::kInterpolatorCircualIn, 100);
    }
}

void TypeAnimationManager::AddBounceAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        scaleFromFlat(layer, s, d, Core::kInterpolatorBounceOut, 100);
    }
}

void TypeAnimationManager::AddBackAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        // This curve overshoots, so the text grows past its final size before settling.
        scaleFromFlat(layer, s, d, Core::kInterpolatorBackEaseOut, 100);
    }
}

void TypeAnimationManager::AddSpringyScaleAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        scaleFromFlat(layer, s, d, Core::kInterpolatorBounceOut, 0);
    }
}

// Works per character and leaves the layer's opacity stream alone. Each call attaches a further
// animator.
void TypeAnimationManager::AddTypeOutAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer == nullptr || !layer->provider()) {
        return;
    }
    auto animator = std::make_shared<Core::TextAnimator>();
    auto opacity = std::make_shared<Core::AnimateOpacity>();
    opacity->setOpacity(0);
    animator->addAnimation(opacity);
    auto range = std::make_shared<Core::SelectorRange>();
    animator->selectorMixer()->addSelector(range);
    // The animator hides the characters inside the range; as its start sweeps to 100, those it has
    // passed regain their own opacity. With s = 500 and d = 1000 the start is at 50 % at time
    // 1000.
    range->percentStartStream()->addKeyframe(s, PropertyValue(0.0, PropertyValue::kOneD), Core::kInterpolatorLinear);
    range->percentStartStream()->addKeyframe(
        s + d, PropertyValue(100.0, PropertyValue::kOneD), Core::kInterpolatorHold);
    layer->provider()->textAnimatorGroup()->addTextAnimator(animator, -1);
    layer->provider()->markTextAnimChanged();
}

// Turns about the pivot the layer already has; a direct call does not move it to an edge as
// AddAnimByType does.
void TypeAnimationManager::AddSwingXAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        cutOn(layer, s);
        dampedSwing(layer, Names::ROTATE_X, s, d);
    }
}

void TypeAnimationManager::AddSwingSideAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        cutOn(layer, s);
        dampedSwing(layer, Names::ROTATE_Y, s, d);
    }
}

void TypeAnimationManager::AddSpringySwingXAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        springySwing(layer, Names::ROTATE_X, layer->rotation().x, s, d);
    }
}

void TypeAnimationManager::AddSpringySwingSideAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        springySwing(layer, Names::ROTATE_Y, layer->rotation().y, s, d);
    }
}

void TypeAnimationManager::AddSlideLeftAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        fade(layer, s, d);
        // Starts 1.5 font sizes to the right, 60 for size 40, and moves left while the fade runs
        // over the same span.
        slideFrom(layer, Vec3T<float>(1.5f * fontSizeOf(layer), 0, 0), s, d, Core::kInterpolatorCubicIn);
    }
}

void TypeAnimationManager::AddSlideDownAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        fade(layer, s, d);
        // The negative y puts the start one font size above the resting place, so the text moves
        // down into it.
        slideFrom(layer, Vec3T<float>(0, -fontSizeOf(layer), 0), s, d, Core::kInterpolatorCubicIn);
    }
}

void TypeAnimationManager::AddSpringySlideLeftAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        springyFade(layer, s, d);
        // Travels one font size, less than the plain slide, and overlaps the shorter springyFade.
        slideFrom(layer, Vec3T<float>(fontSizeOf(layer), 0, 0), s, d, Core::kInterpolatorBounceOut);
    }
}

void TypeAnimationManager::AddSpringySlideDownAnim(RenderTextLayer* layer, long long s, long long d)
{
    if (layer != nullptr) {
        springyFade(layer, s, d);
        slideFrom(layer, Vec3T<float>(0, -fontSizeOf(layer), 0), s, d, Core::kInterpolatorBounceOut);
    }
}

} // namespace Tindra
} // namespace NQVideoEngine
