#pragma once

#include "properties/IndexedStreamCollector.h"
#include "properties/NamedStreamCollector.h"
#include "properties/StreamTable.h"
#include "text/TextBuilder.h"

#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class KeyframeStream;
class NamedGroupStream;
class TimeUnit;

// Decides how strongly an animator acts on each character of a laid-out text.
class BaseSelector : public NamedStreamCollector {
public:
    enum SelectorType : uint32_t {
        kRange = 1,
    };
    enum MixMode : int32_t {
        kAdd = 1,
        kSubtract = 2,
        kIntersect = 3,
        kMin = 4,
        kMax = 5,
        kDifference = 6,
    };

    BaseSelector(SelectorType type, const std::string& matchName);
    BaseSelector(const BaseSelector& other) = default;
    ~BaseSelector() override = default;

    virtual void prepareForFrame(const TimeUnit& time) = 0;
    virtual bool changed() const = 0;
    virtual MixMode getMixMode() const = 0;
    // One value per character.
    virtual std::vector<float> readValue(const std::vector<TextBuilder::LayoutData3>& layout) = 0;

    SelectorType selectorType() const { return mType; }

private:
    SelectorType mType;
};

// The cubic Bezier from (0, 0) through two control points to (1, 1), solved for y at a given x.
class BezierEasing {
public:
    void setPoints(const std::vector<float>& points);
    float get(float x);

private:
    float bezier(float t, float p1, float p2) const;
    float slope(float t, float p1, float p2) const;

    int mNewtonIterations = 4;
    float mNewtonMinSlope = 0.001f;
    float mSubdivisionPrecision = 1e-7f;
    int mSubdivisionMaxIterations = 10;
    int mSampleTableSize = 11;
    float mSampleStep = 0.1f;
    bool mTableComputed = false;
    float mSamples[11] = {};
    std::vector<float> mPoints{0, 0, 1, 1};
};

// A range over the text's units (characters, characters without spaces, words or lines) with a shape, an
// amount, eases and an optional seeded random order.
class SelectorRange : public BaseSelector {
public:
    enum RangeUnits : int32_t {
        kPercent = 1,
        kIndex = 2,
    };
    enum BasisType : int32_t {
        kCharacters = 1,
        kCharactersExcludingSpaces = 2,
        kWords = 3,
        kLines = 4,
    };
    enum ShapeType : int32_t {
        kSquare = 1,
        kRampUp = 2,
        kRampDown = 3,
        kTriangle = 4,
        kRound = 5,
        kSmooth = 6,
    };

    // The streams' values at one time, a field per stream.
    struct Settings {
        float indexStart = 0;
        float indexEnd = 0;
        float indexOffset = 0;
        float percentStart = 0;
        float percentEnd = 0;
        float percentOffset = 0;
        int32_t units = 0;
        int32_t basis = 0;
        int32_t mode = 0;
        float amount = 0;
        int32_t shape = 0;
        float smoothness = 0;
        float easeHigh = 0;
        float easeLow = 0;
        bool randomize = false;
        int32_t seed = 0;
    };
    // What one frame selects with: start, end and offset in the units of the range.
    struct Frame {
        int32_t units = kPercent;
        float start = 0;
        float end = 100;
        float offset = 0;
        int32_t basis = kCharacters;
        int32_t mode = kAdd;
        int32_t shape = kSquare;
        float amount = 100;
        float smoothness = 100;
        float easeHigh = 0;
        float easeLow = 0;
        bool randomize = false;
        int32_t seed = 0;
    };
    // Start, end and offset from the percent or the index streams by the units; the rest as loaded.
    static Frame FrameFor(const Settings& settings);
    // Whether the selection differs (numbers by more than 1e-6; the seed only while randomizing in next).
    static bool Differs(const Frame& previous, const Frame& next);

    SelectorRange();
    // Deep copies of the streams; the cached values start over.
    SelectorRange(const SelectorRange& other);
    SelectorRange& operator=(const SelectorRange&) = delete;
    ~SelectorRange() override = default;

    void setUnits(RangeUnits units);
    void setBasis(BasisType basis);
    void setMode(BaseSelector::MixMode mode);
    void setAmount(float amount);
    void setShape(ShapeType shape);
    void setSmoothness(float smoothness);
    void setEaseHigh(float ease);
    void setEaseLow(float ease);
    void setRandomEnable(bool on);
    void setRandomSeed(int seed);

    // The streams' values at time (milliseconds).
    Settings settingsAt(long long time) const;
    void prepareForFrame(const TimeUnit& time) override;
    bool changed() const override { return mChanged; }
    MixMode getMixMode() const override { return static_cast<MixMode>(mFrame.mode); }
    const Frame& frame() const { return mFrame; }
    std::vector<float> readValue(const std::vector<TextBuilder::LayoutData3>& layout) override;

    const std::shared_ptr<KeyframeStream>& indexStartStream() const { return mIndexStart; }
    const std::shared_ptr<KeyframeStream>& indexEndStream() const { return mIndexEnd; }
    const std::shared_ptr<KeyframeStream>& indexOffsetStream() const { return mIndexOffset; }
    const std::shared_ptr<KeyframeStream>& percentStartStream() const { return mPercentStart; }
    const std::shared_ptr<KeyframeStream>& percentEndStream() const { return mPercentEnd; }
    const std::shared_ptr<KeyframeStream>& percentOffsetStream() const { return mPercentOffset; }
    const std::shared_ptr<NamedGroupStream>& advancedGroup() const { return mAdvanced; }

private:
    static const StreamTable<SelectorRange, Settings>& rangeTable();
    static const StreamTable<SelectorRange, Settings>& advancedTable();
    static NamedGroupStream* advancedOf(SelectorRange& range) { return range.mAdvanced.get(); }
    void buildStreams(const SelectorRange* source);
    std::vector<float> unitValues(size_t n) const;

    bool mChanged = true;
    std::vector<std::shared_ptr<KeyframeStream>> mRangeStreams;
    std::vector<std::shared_ptr<KeyframeStream>> mAdvancedStreams;
    std::shared_ptr<KeyframeStream> mIndexStart;
    std::shared_ptr<KeyframeStream> mIndexEnd;
    std::shared_ptr<KeyframeStream> mIndexOffset;
    std::shared_ptr<KeyframeStream> mPercentStart;
    std::shared_ptr<KeyframeStream> mPercentEnd;
    std::shared_ptr<KeyframeStream> mPercentOffset;
    std::shared_ptr<NamedGroupStream> mAdvanced;
    std::shared_ptr<KeyframeStream> mUnitsStream;
    std::shared_ptr<KeyframeStream> mBasisStream;
    std::shared_ptr<KeyframeStream> mModeStream;
    std::shared_ptr<KeyframeStream> mAmountStream;
    std::shared_ptr<KeyframeStream> mShapeStream;
    std::shared_ptr<KeyframeStream> mSmoothnessStream;
    std::shared_ptr<KeyframeStream> mEaseHighStream;
    std::shared_ptr<KeyframeStream> mEaseLowStream;
    std::shared_ptr<KeyframeStream> mRandomizeStream;
    std::shared_ptr<KeyframeStream> mSeedStream;
    Frame mFrame;
};

// Combines the values of an animator's selectors, in order, by each selector's mix mode.
class SelectorMixer : public IndexedStreamCollector {
public:
    SelectorMixer();
    // Range selectors are copied; other kinds are left out.
    SelectorMixer(const SelectorMixer& other);
    SelectorMixer& operator=(const SelectorMixer&) = delete;
    ~SelectorMixer() override = default;

    void addSelector(const std::shared_ptr<BaseSelector>& selector);
    const std::vector<std::shared_ptr<BaseSelector>>& selectors() const { return mSelectors; }
    void prepareForFrame(const TimeUnit& time);
    bool changed() const;
    std::vector<float> readValue(const std::vector<TextBuilder::LayoutData3>& layout);

private:
    std::vector<std::shared_ptr<BaseSelector>> mSelectors;
};

} // namespace Core
} // namespace NQVideoEngine
