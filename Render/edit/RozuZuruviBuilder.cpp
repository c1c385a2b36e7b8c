/*
 * Turns timed subtitle lines into layers and camera keyframes in one pass over the lines. Each
 * line gets a null linked to the previous line's null, so offsets and quarter turns accumulate,
 * and the camera is keyed to the line's resulting world position. Size, target, depth and rotation
 * are carried into the next iteration, where they place the next line and start the next camera
 * move. Lines are also collected in groups split at the turns, which a last pass uses to end old
 * layers. build() appends the ids of its layers to layerIds, and clear() works from that list.
 */
#include "edit/RozuZuruviBuilder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/Mat4T.h"
#include "core/RectT.h"
#include "core/TimeUnit.h"
#include "core/Vec3T.h"
#include "edit/RandomTool.h"
#include "edit/TypeAnimationManager.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/StreamNames.h"
#include "properties/TextDocument.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderNullLayer.h"
#include "tree/RenderTextLayer.h"
#include "tree/TransformManager.h"

namespace NQVideoEngine {
namespace Tindra {

using Core::PropertyValue;
using Core::RenderComp;
using Core::RenderLayer;
using Core::TimeUnit;
using Core::Vec3T;
namespace Names = Core::LayerStreamNames;

namespace {

constexpr int kFlag3D = 0x800;

// A channel in [0, 1] as a byte; NaN counts as 0.
uint32_t channelByte(float v)
{
    if (!(v > 0)) {
        return 0;
    }
    // Truncates rather than rounds: 0.5 gives 127, and anything above 1 gives 255.
    return static_cast<uint32_t>(static_cast<int>(std::min(v, 1.0f) * 255));
}

// Alpha goes in the top byte, then red, green and blue: opaque red becomes 0xFFFF0000.
uint32_t packColor(const Core::ColorT<float>& c)
{
    return (channelByte(c.a) << 24) | (channelByte(c.r) << 16) | (channelByte(c.g) << 8) | channelByte(c.b);
}

void addKey(RenderLayer* layer, const std::string& name, long long t, const PropertyValue& value,
    Core::ProgressInterpolatorType type)
{
    // A layer without a stream of this name gets no key, and the caller is not told.
    if (const auto stream = layer->transformManager()->rootStream()->getKeyframeStreamByMatchName(name)) {
        stream->addKeyframe(t, value, type);
    }
}

PropertyValue spatial(const Vec3T<float>& v)
{
    return PropertyValue(v, true);
}

PropertyValue number(double v)
{
    return PropertyValue(v, PropertyValue::kOneD);
}

} // namespace

RozuZuruviBuilder::RozuZuruviBuilder(const std::string& srtPath)
    : options(srtPath)
{
}

RozuZuruviBuilder::RozuZuruviBuilder(RozuZuruviOptions opts)
    : options(std::move(opts))
{
}

void RozuZuruviBuilder::build(RenderComp* comp)
{
    if (comp == nullptr || options.subtitles.empty()) {
        return;
    }
    const double fps = comp->frameRate();
    // Milliseconds to composition time: 1500 becomes 1.5 seconds at the composition's frame rate.
    auto T = [fps](long long ms) { return TimeUnit(static_cast<double>(ms) / 1000.0, fps); };
    const int W = comp->compWidth(false);
    const int H = comp->compHeight(false);
    const long long duration = options.duration;

    // Starts with one empty group so that groups.back() is valid from the first line on.
    std::vector<std::vector<RenderLayer*>> groups(1);
    int32_t minLen = INT32_MAX;
    int32_t maxLen = 0;
    for (const SRTParser::SubtitleItem& item : options.subtitles) {
        // Length in bytes, not characters; the font size step below measures lines the same way.
        const auto len = static_cast<int32_t>(item.text.size());
        minLen = std::min(minLen, len);
        maxLen = std::max(maxLen, len);
    }

    Core::RenderNullLayer* cameraNull = comp->addNull();
    cameraNull->setLayerDuration(T(duration));
    cameraNull->addLayerFlags(kFlag3D);
    Core::RenderCameraLayer* camera = comp->addCamera(Core::Vec2T<float>(0, 0));
    camera->setLayerDuration(T(duration));
    // The null carries the pan and the roll, while the camera's own position keys change only its
    // depth.
    camera->setLinkedLayerID(cameraNull->layerID(), false);
    layerIds.push_back(cameraNull->layerID());
    layerIds.push_back(camera->layerID());

    Core::RenderNullLayer* previousNull = nullptr;
    int linesInGroup = 0;
    int groupIndex = 0;
    float prevRotation = 0;
    float prevWidth = 0;
    float prevHeight = 0;
    float groupMaxWidth = 0;
    Vec3T<float> prevTarget;
    float prevDepth = 0;
    const float lineSpace = static_cast<float>(options.lineSpace);

    for (size_t index = 0; index < options.subtitles.size(); ++index) {
        const SRTParser::SubtitleItem& item = options.subtitles[index];
        const bool first = index == 0;

        // Style and timing.
        auto style = options.animationStyle;
        if (style == TypeAnimationManager::Randomize) {
            // The draw leaves out 0 (None) and 20 (Randomize), so a concrete preset results.
            style = static_cast<TypeAnimationManager::AnimationStyle>(RandomTool::RandomInt(1, 19));
        }
        const long long sugg = TypeAnimationManager::GetSuggestDuration(style);
        const long long lead = TypeAnimationManager::GetSuggestEaseInDuration(style);
        const float cap = TypeAnimationManager::GetSpeedByType(options.animationSpeed);
        const double half = static_cast<double>(item.end - item.start) * 0.5;
        const float quotient = static_cast<float>(static_cast<int64_t>(std::ceil(half))) / static_cast<float>(sugg);
        // Time scale of the preset: half the line's duration over the suggested length, capped by
        // the chosen speed. A line from 1000 to 3000 ms with a suggested 2000 ms gives 1000 / 2000
        // = 0.5 if the cap is no lower. A suggested length of 0 gives infinity or NaN; std::min
        // takes care of the first but would return the NaN, hence the test.
        const float factor = std::isnan(quotient) ? cap : std::min(quotient, cap);
        // Starts the layer ahead of the subtitle by the scaled ease-in: start 5000, lead 400 and
        // factor 0.5 give 4800.
        long long layerStart = item.start - static_cast<long long>(static_cast<float>(lead) * factor);
        // The comparison uses the unscaled lead: a first line at 300 ms with lead 400 and factor
        // 0.5 starts at 0, not at 100.
        if (first && item.start < lead) {
            layerStart = 0;
        }

        // Layers.
        auto* lineNull = new Core::RenderNullLayer(comp);
        auto* text = new Core::RenderTextLayer(comp);
        for (RenderLayer* layer : {static_cast<RenderLayer*>(lineNull), static_cast<RenderLayer*>(text)}) {
            layer->setLayerStartTime(T(layerStart));
            layer->setLayerInPoint(T(layerStart));
            // Provisionally lasts to the end of the whole animation; the group pass at the end
            // shortens the older lines.
            layer->setLayerDuration(T(duration - layerStart));
            layer->addLayerFlags(kFlag3D);
        }
        text->setLinkedLayerID(lineNull->layerID(), false);
        comp->addLayer(lineNull, false, Core::LayerGroupContent);
        comp->addLayer(text, false, Core::LayerGroupContent);
        layerIds.push_back(lineNull->layerID());
        layerIds.push_back(text->layerID());
        if (previousNull != nullptr) {
            lineNull->setLinkedLayerID(previousNull->layerID(), false);
        }

        // Fill colour.
        uint32_t fill = 0xFFFFFFFFu;
        if (!options.colors.empty()) {
            const size_t count = options.colors.size();
            // One of the shares 0.00 to 0.99: with 3 colours, 0.50 gives floor(1.5) = 1, the
            // second colour.
            const double share = RandomTool::RandomInt(0, 99) / 100.0;
            const auto pick = static_cast<size_t>(std::floor(static_cast<double>(count) * share));
            fill = packColor(options.colors[std::min(pick, count - 1)]);
        }

        // Font size: long lines from the lower half of the range, short ones from the upper half.
        const auto minSize = static_cast<int>(options.minFontSize);
        const auto maxSize = static_cast<int>(options.maxFontSize);
        float size = 0;
        // Lines of equal length would make the divisor below zero, so they draw from the whole
        // range instead.
        if (minLen < maxLen) {
            const float rel = static_cast<float>(static_cast<int32_t>(item.text.size()) - minLen)
                / static_cast<float>(maxLen - minLen);
            // With sizes 32 to 220, r = 100 gives 0.5 * 188 + 32 = 126, so longer lines get 32 to
            // 126 and shorter ones 126 to 220.
            const int r = rel > 0.5f ? RandomTool::RandomInt(0, 100) : RandomTool::RandomInt(100, 200);
            const uint32_t span = options.maxFontSize - options.minFontSize;
            size = static_cast<float>(r) / 200.0f * static_cast<float>(span) + static_cast<float>(options.minFontSize);
        } else {
            size = static_cast<float>(RandomTool::RandomInt(minSize, maxSize));
        }

        // Turn decision.
        bool turns = false;
        // The first group gets at least four lines before a turn can be drawn. Later groups get at
        // least five, because the turning line resets the count to 0 without being counted itself.
        if (first || linesInGroup <= 3) {
            ++linesInGroup;
        } else {
            const int r = RandomTool::RandomInt(1, 100);
            // r is at least 1, so probability 0 gives no turn and 1 turns at each draw; 0.5 turns
            // for r from 1 to 50.
            if (options.rotateProbability >= static_cast<float>(r) / 100.0f) {
                turns = true;
                groups.emplace_back();
                ++groupIndex;
                linesInGroup = 0;
                groupMaxWidth = 0;
            } else {
                ++linesInGroup;
            }
        }
        // Must follow the turn decision, so that a turning line opens the new group instead of
        // closing the old one.
        groups.back().push_back(lineNull);
        groups.back().push_back(text);

        // Text and its un-animated rectangle.
        Core::RectT<float> rect;
        if (Core::TextDocument* document = text->textDocument()) {
            document->styledText.setPlainText(item.text);
            Core::PerCharStyle& style0 = document->styledText.defaultStyle;
            style0.fontSize = static_cast<int32_t>(size);
            style0.fillColor = fill;
            style0.fontFile = options.fontFile;
            style0.fontFamily = options.fontFamily;
            style0.presenceFlags |= Core::PerCharStyle::kSize | Core::PerCharStyle::kFillColor
                | Core::PerCharStyle::kFontFile | Core::PerCharStyle::kFontFamily;
        }
        const std::shared_ptr<Core::TextSourceProvider>& provider = text->provider();
        if (provider) {
            // The text and style have to be set by now, since the rectangle read next drives the
            // placement, the preset and the camera depth.
            provider->handleTextDocChanged(T(0));
            rect = Core::TextSourceProvider::GetPureTextRectWithoutAnim(
                provider->textBuilder(), nullptr, provider->fontSource());
        }
        const float w = rect.width;
        const float h = rect.height;

        // Placement in the previous line null's space.
        text->setAnchor(Vec3T<float>(rect.x + w / 2, rect.y + h / 2, 0));
        text->setPosition(Vec3T<float>(w / 2, h / 2, 0));
        lineNull->setAnchor(Vec3T<float>(w / 2, h / 2, 0));
        if (first) {
            lineNull->setPosition(Vec3T<float>(static_cast<float>(W) / 2, static_cast<float>(H) / 2, 0));
        } else if (turns) {
            groupMaxWidth = w;
            if (groupIndex % 2 == 1) {
                lineNull->setRotation(Vec3T<float>(0, 0, 90));
                // The turned line is h wide and w tall. With w 200, h 50, previous height 40 and
                // spacing 10 the centre is (25, 150), so it covers x 0 to 50 and y 50 to 250,
                // flush with the previous line's left edge.
                lineNull->setPosition(Vec3T<float>(h / 2, prevHeight + lineSpace + w / 2, 0));
            } else {
                // Undoes the quarter turn inherited through the chain of nulls, so even groups are
                // level again; the line is set flush with the previous line's right edge.
                lineNull->setRotation(Vec3T<float>(0, 0, -90));
                lineNull->setPosition(Vec3T<float>(prevWidth - h / 2, prevHeight + lineSpace + w / 2, 0));
            }
        } else {
            // In even groups after the first, a line wider than the group so far is aligned right
            // and extends to the left: previous width 100 and w 160 give centre x 20, covering -60
            // to 100. The maximum is updated only after this test.
            if (groupIndex > 0 && groupIndex % 2 == 0 && w > groupMaxWidth) {
                lineNull->setPosition(Vec3T<float>(prevWidth - w / 2, prevHeight + lineSpace + h / 2, 0));
            } else {
                lineNull->setPosition(Vec3T<float>(w / 2, prevHeight + lineSpace + h / 2, 0));
            }
            groupMaxWidth = std::max(groupMaxWidth, w);
        }

        // Animation.
        const auto presetLength = static_cast<long long>(static_cast<float>(sugg) * factor);
        TypeAnimationManager::AddAnimByType(text, style, 0, presetLength, static_cast<int>(w), static_cast<int>(h));

        // Camera target.
        const float depth = (w / options.getEdgePercent()) * 50 / -36;
        // Read only after the null's link, anchor, rotation and position are set, because the
        // world transform includes them and those of the earlier lines.
        const Vec3T<float> target = lineNull->getCurrentWorldAETransform(true).transformPoint(lineNull->anchor());
        const float rotation = groupIndex % 2 == 1 ? 90.0f : 0.0f;
        const Vec3T<float> cam = camera->position();

        if (first) {
            addKey(camera, Names::POSITION, layerStart, spatial(Vec3T<float>(cam.x, cam.y, depth)),
                Core::kInterpolatorHold);
            addKey(cameraNull, Names::POSITION, layerStart, spatial(target), Core::kInterpolatorHold);
            addKey(cameraNull, Names::ROTATE_Z, layerStart, number(rotation), Core::kInterpolatorHold);
        } else {
            // The camera move takes 334 ms times the factor: from 4800 at factor 0.5 it ends at
            // 4967.
            const auto t2 = static_cast<long long>(factor * 334 + static_cast<float>(layerStart));
            // Repeating the previous line's value at the start makes the easing begin there; the
            // hold key at t2 then keeps the new value until the next line's keys.
            addKey(camera, Names::POSITION, layerStart, spatial(Vec3T<float>(cam.x, cam.y, prevDepth)),
                Core::kInterpolatorCubicInOut);
            addKey(camera, Names::POSITION, t2, spatial(Vec3T<float>(cam.x, cam.y, depth)), Core::kInterpolatorHold);
            addKey(cameraNull, Names::POSITION, layerStart, spatial(prevTarget), Core::kInterpolatorCubicInOut);
            addKey(cameraNull, Names::POSITION, t2, spatial(target), Core::kInterpolatorHold);
            if (prevRotation != rotation) {
                addKey(cameraNull, Names::ROTATE_Z, layerStart, number(prevRotation), Core::kInterpolatorCubicInOut);
                addKey(cameraNull, Names::ROTATE_Z, t2, number(rotation), Core::kInterpolatorHold);
            } else {
                addKey(cameraNull, Names::ROTATE_Z, layerStart, number(rotation), Core::kInterpolatorHold);
            }
        }

        prevWidth = w;
        prevHeight = h;
        prevTarget = target;
        prevDepth = depth;
        prevRotation = rotation;
        previousNull = lineNull;
    }

    // A group's lines stay through the next group and end when the group after it begins.
    if (groups.size() >= 3) {
        // With four groups, groups 0 and 1 end where groups 2 and 3 begin, and the last two run to
        // the end. Writing i + 2 on the left avoids an unsigned underflow.
        for (size_t i = 0; i + 2 < groups.size(); ++i) {
            if (groups[i + 2].empty()) {
                continue;
            }
            const TimeUnit end = groups[i + 2].front()->layerInPoint();
            for (RenderLayer* layer : groups[i]) {
                // The duration counts from each layer's own in point, so layers of one group get
                // different durations but a common end.
                layer->setLayerDuration(end - layer->layerInPoint());
            }
        }
    }
}

void RozuZuruviBuilder::clear(RenderComp* comp)
{
    if (comp != nullptr) {
        Core::LayerManager& manager = *comp;
        for (const std::string& id : layerIds) {
            // Looked up by id rather than by a kept pointer, since a layer may have left the
            // composition since build(); such ids are skipped.
            RenderLayer* layer = manager.layer(id);
            if (layer != nullptr) {
                // Taken out of the manager first, so that it does not keep a pointer to a deleted
                // layer.
                manager.removeLayer(layer);
                delete layer;
            }
        }
    }
    // Runs for a null comp too: the ids are then forgotten and the layers stay where they are.
    layerIds.clear();
}

} // namespace Tindra
} // namespace NQVideoEngine
