/*
 * Holds and normalises the settings that the builder reads. Both constructors pass their items
 * through handleSubtitleItems(), which accepts a list as a whole or not at all, so rejected input
 * leaves the subtitles empty and the builder adds nothing. The setters bring out-of-range values
 * into range instead of reporting them.
 */
#include "edit/RozuZuruviOptions.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/StringUtil.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Tindra {

RozuZuruviOptions::RozuZuruviOptions(const std::vector<SRTParser::SubtitleItem>& items)
{
    handleSubtitleItems(items);
}

RozuZuruviOptions::RozuZuruviOptions(const std::string& srtPath)
{
    const SRTParser parser(srtPath);
    handleSubtitleItems(parser.items);
}

void RozuZuruviOptions::handleSubtitleItems(const std::vector<SRTParser::SubtitleItem>& items)
{
    if (items.empty()) {
        return;
    }
    const int64_t firstEnd = items.front().end;
    for (size_t i = 1; i < items.size(); ++i) {
        const SRTParser::SubtitleItem& item = items[i];
        // With a first end of 2000, a start of 1900 passes and 1899 fails.
        if (item.start - firstEnd < -100 || item.end <= item.start || item.text.empty()) {
            JXLogError("数据错误！{%f, %f, %s}", static_cast<double>(item.start), static_cast<double>(item.end),
                item.text.c_str());
            return;
        }
    }
    // Assigned only once the whole list has passed, so a rejected list leaves earlier subtitles
    // and their duration intact.
    subtitles = items;
    duration = items.back().end;
    for (SRTParser::SubtitleItem& item : subtitles) {
        item.text = Core::StringUtil::strip(item.text);
    }
}

void RozuZuruviOptions::setFontSize(unsigned min, unsigned max)
{
    // The builder casts both sizes to int for its random draw; a larger value would not fit.
    const unsigned limit = static_cast<unsigned>(INT_MAX);
    min = std::min(min, limit);
    max = std::min(max, limit);
    if (min > max) {
        std::swap(min, max);
    }
    minFontSize = min;
    maxFontSize = max;
}

void RozuZuruviOptions::setRotateProbability(float p)
{
    if (p < 0) {
        rotateProbability = 0;
    } else if (p > 1) {
        rotateProbability = 1;
    } else {
        rotateProbability = p;
    }
}

void RozuZuruviOptions::addFontColor(float r, float g, float b)
{
    colors.emplace_back(r, g, b, 1.0f);
}

void RozuZuruviOptions::addFontColor(const std::string& text)
{
    colors.emplace_back(text);
}

void RozuZuruviOptions::setAnimationStyle(TypeAnimationManager::AnimationStyle style)
{
    // Relies on None and Randomize being the lowest and highest enumerators.
    const bool known = style >= TypeAnimationManager::None && style <= TypeAnimationManager::Randomize;
    animationStyle = known ? style : TypeAnimationManager::None;
}

float RozuZuruviOptions::getEdgePercent() const
{
    switch (edgeType) {
    case Percent40:
        return 0.4f;
    case Percent60:
        return 0.6f;
    case Percent80:
        return 0.8f;
    // The builder divides by this share, so the fallback must not be zero.
    default:
        return 1.0f;
    }
}

} // namespace Tindra
} // namespace NQVideoEngine
