#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "edit/SRTParser.h"
#include "edit/TypeAnimationManager.h"

namespace NQVideoEngine {
namespace Tindra {

// The settings of a kinetic-typography build: the timed lines and how they are set, coloured, turned and
// animated.
class RozuZuruviOptions {
public:
    enum EdgeType : int {
        Percent40 = 0,
        Percent60 = 1,
        Percent80 = 2,
        Percent100 = 3,
    };

    explicit RozuZuruviOptions(const std::vector<SRTParser::SubtitleItem>& items);
    // The items of the SRT file; none when it cannot be read or parsed.
    explicit RozuZuruviOptions(const std::string& srtPath);

    // Stores the items (texts stripped of surrounding white space) and the last one's end as the duration when
    // every item after the first starts at most 100 ms before the first item ends, ends after it starts and has
    // a text; otherwise logs the first failing item and changes nothing. An empty list changes nothing.
    void handleSubtitleItems(const std::vector<SRTParser::SubtitleItem>& items);

    void setFontFile(const std::string& file) { fontFile = file; }
    void setFontFamily(const std::string& family) { fontFamily = family; }
    // Sizes above INT_MAX are clamped to it and a reversed range is swapped.
    void setFontSize(unsigned min, unsigned max);
    void setLineSpace(unsigned space) { lineSpace = space; }
    // Kept within [0, 1].
    void setRotateProbability(float p);
    void addFontColor(float r, float g, float b);
    // #RGB, #ARGB, #RRGGBB or #AARRGGBB; any other text adds opaque white.
    void addFontColor(const std::string& text);
    void clearColor() { colors.clear(); }
    void setEdgeType(EdgeType type) { edgeType = type; }
    // A style outside 0-20 is stored as None.
    void setAnimationStyle(TypeAnimationManager::AnimationStyle style);
    void setAnimationSpeed(TypeAnimationManager::AnimationSpeed speed) { animationSpeed = speed; }
    // The share of the view width one line fills: 0.4, 0.6, 0.8 or 1.0 (also for any other edge type).
    float getEdgePercent() const;

    std::vector<SRTParser::SubtitleItem> subtitles;
    int64_t duration = 0; // milliseconds
    std::string fontFile;
    std::string fontFamily;
    uint32_t maxFontSize = 220;
    uint32_t minFontSize = 32;
    uint32_t lineSpace = 10;
    float rotateProbability = 0.5f;
    std::vector<Core::ColorT<float>> colors;
    EdgeType edgeType = Percent60;
    TypeAnimationManager::AnimationSpeed animationSpeed = TypeAnimationManager::Normal;
    TypeAnimationManager::AnimationStyle animationStyle = TypeAnimationManager::Randomize;
};

} // namespace Tindra
} // namespace NQVideoEngine
