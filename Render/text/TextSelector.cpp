#include "text/TextSelector.h"

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace NQVideoEngine {
namespace Core {

namespace {
constexpr const char* kAdvancedMatchName = "ADBE Text Range Advanced";
constexpr double kPi = 3.14159265358979323846;

struct StreamSpec {
    const char* matchName;
    const char* displayName;
    bool hasDefault;
    double value;
};

const StreamSpec kIndexStart{"ADBE Text Index Start", "Start", false, 0};
const StreamSpec kIndexEnd{"ADBE Text Index End", "End", true, 6};
const StreamSpec kIndexOffset{"ADBE Text Index Offset", "Offset", false, 0};
const StreamSpec kPercentStart{"ADBE Text Percent Start", "Start", false, 0};
const StreamSpec kPercentEnd{"ADBE Text Percent End", "End", true, 100};
const StreamSpec kPercentOffset{"ADBE Text Percent Offset", "Offset", false, 0};
const StreamSpec kUnits{"ADBE Text Range Units", "Units", true, 1};
const StreamSpec kBasis{"ADBE Text Range Type2", "Based On", true, 1};
const StreamSpec kMode{"ADBE Text Selector Mode", "Mode", true, 1};
const StreamSpec kAmount{"ADBE Text Selector Max Amount", "Amount", true, 100};
const StreamSpec kShape{"ADBE Text Range Shape", "Shape", true, 1};
const StreamSpec kSmoothness{"ADBE Text Selector Smoothness", "Smoothness", true, 100};
const StreamSpec kEaseHigh{"ADBE Text Levels Max Ease", "Ease High", true, 0};
const StreamSpec kEaseLow{"ADBE Text Levels Min Ease", "Ease Low", true, 0};
const StreamSpec kRandomize{"ADBE Text Randomize Order", "Randomize Order", true, 0};
const StreamSpec kSeed{"ADBE Text Random Seed", "Random Seed", true, 0};

std::shared_ptr<KeyframeStream> makeStream(
    NamedGroupStream& group, const StreamSpec& spec, const std::shared_ptr<KeyframeStream>& source)
{
    if (source != nullptr) {
        return group.addKeyframeStreamByCopy(source);
    }
    std::shared_ptr<KeyframeStream> stream
        = group.addKeyframeStream(spec.matchName, spec.displayName, PropertyValue::kOneD);
    if (stream != nullptr && spec.hasDefault) {
        stream->setDefaultValue(PropertyValue(spec.value));
    }
    return stream;
}

void setNumber(const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& value)
{
    stream->clearKeyframes();
    stream->setDefaultValue(value);
}

bool isLineFeed(const TextBuilder::LayoutData3& c)
{
    return c.codepoint == 10;
}

bool isBlank(const TextBuilder::LayoutData3& c)
{
    return c.glyphIndex == c.spaceGlyphIndex;
}

bool isWordLast(const TextBuilder::LayoutData3& c)
{
    return c.textIndex == c.wordLast;
}

float clampUnit(float x)
{
    return x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
}

int bitLength(uint32_t value)
{
    int bits = 0;
    while (value != 0) {
        ++bits;
        value >>= 1;
    }
    return bits;
}
} // namespace

BaseSelector::BaseSelector(SelectorType type, const std::string& matchName)
    : NamedStreamCollector(matchName, "")
    , mType(type)
{
}

// Bezier easing.

void BezierEasing::setPoints(const std::vector<float>& points)
{
    for (size_t i = 0; i < 4 && i < points.size(); ++i) {
        mPoints[i] = points[i];
    }
    mTableComputed = false;
}

float BezierEasing::bezier(float t, float p1, float p2) const
{
    const float a = 1.0f - 3.0f * p2 + 3.0f * p1;
    const float b = 3.0f * p2 - 6.0f * p1;
    const float c = 3.0f * p1;
    return ((a * t + b) * t + c) * t;
}

float BezierEasing::slope(float t, float p1, float p2) const
{
    const float a = 1.0f - 3.0f * p2 + 3.0f * p1;
    const float b = 3.0f * p2 - 6.0f * p1;
    const float c = 3.0f * p1;
    return 3.0f * a * t * t + 2.0f * b * t + c;
}

float BezierEasing::get(float x)
{
    const float x1 = mPoints[0];
    const float y1 = mPoints[1];
    const float x2 = mPoints[2];
    const float y2 = mPoints[3];
    const bool linear = x1 == y1 && x2 == y2;
    if (!mTableComputed) {
        mTableComputed = true;
        if (!linear) {
            for (int i = 0; i < mSampleTableSize; ++i) {
                mSamples[i] = bezier(static_cast<float>(i) * mSampleStep, x1, x2);
            }
        }
    }
    if (linear) {
        return x;
    }
    if (x == 0.0f) {
        return 0.0f;
    }
    if (x == 1.0f) {
        return 1.0f;
    }

    float intervalStart = 0.0f;
    int current = 1;
    const int last = mSampleTableSize - 1;
    for (; current != last && mSamples[current] <= x; ++current) {
        intervalStart += mSampleStep;
    }
    --current;
    const float span = mSamples[current + 1] - mSamples[current];
    float t = intervalStart + (span != 0.0f ? (x - mSamples[current]) / span : 0.0f) * mSampleStep;

    const float initialSlope = slope(t, x1, x2);
    if (initialSlope >= mNewtonMinSlope) {
        for (int i = 0; i < mNewtonIterations; ++i) {
            const float s = slope(t, x1, x2);
            if (s == 0.0f) {
                break;
            }
            t -= (bezier(t, x1, x2) - x) / s;
        }
    } else if (initialSlope != 0.0f) {
        float a = intervalStart;
        float b = intervalStart + mSampleStep;
        float current = 0;
        int i = 0;
        do {
            t = a + (b - a) / 2.0f;
            current = bezier(t, x1, x2) - x;
            if (current > 0.0f) {
                b = t;
            } else {
                a = t;
            }
        } while (std::fabs(current) > mSubdivisionPrecision && ++i < mSubdivisionMaxIterations);
    }
    return bezier(t, y1, y2);
}

// Range selector.

SelectorRange::SelectorRange()
    : BaseSelector(kRange, "ADBE Text Selector")
{
    buildStreams(nullptr);
}

SelectorRange::SelectorRange(const SelectorRange& other)
    : BaseSelector(other)
{
    buildStreams(&other);
}

void SelectorRange::buildStreams(const SelectorRange* source)
{
    NamedGroupStream& root = *rootStream();
    mIndexStart = makeStream(root, kIndexStart, source ? source->mIndexStart : nullptr);
    mIndexEnd = makeStream(root, kIndexEnd, source ? source->mIndexEnd : nullptr);
    mIndexOffset = makeStream(root, kIndexOffset, source ? source->mIndexOffset : nullptr);
    mPercentStart = makeStream(root, kPercentStart, source ? source->mPercentStart : nullptr);
    mPercentEnd = makeStream(root, kPercentEnd, source ? source->mPercentEnd : nullptr);
    mPercentOffset = makeStream(root, kPercentOffset, source ? source->mPercentOffset : nullptr);
    mAdvanced = source ? std::make_shared<NamedGroupStream>(*source->mAdvanced)
                       : std::make_shared<NamedGroupStream>(kAdvancedMatchName, "Advanced");
    root.addStream(mAdvanced);
    NamedGroupStream& advanced = *mAdvanced;
    mUnitsStream = makeStream(advanced, kUnits, source ? source->mUnitsStream : nullptr);
    mBasisStream = makeStream(advanced, kBasis, source ? source->mBasisStream : nullptr);
    mModeStream = makeStream(advanced, kMode, source ? source->mModeStream : nullptr);
    mAmountStream = makeStream(advanced, kAmount, source ? source->mAmountStream : nullptr);
    mShapeStream = makeStream(advanced, kShape, source ? source->mShapeStream : nullptr);
    mSmoothnessStream = makeStream(advanced, kSmoothness, source ? source->mSmoothnessStream : nullptr);
    mEaseHighStream = makeStream(advanced, kEaseHigh, source ? source->mEaseHighStream : nullptr);
    mEaseLowStream = makeStream(advanced, kEaseLow, source ? source->mEaseLowStream : nullptr);
    mRandomizeStream = makeStream(advanced, kRandomize, source ? source->mRandomizeStream : nullptr);
    mSeedStream = makeStream(advanced, kSeed, source ? source->mSeedStream : nullptr);
    mChanged = true;
}

void SelectorRange::setUnits(RangeUnits units)
{
    mUnits = units;
    setNumber(mUnitsStream, PropertyValue(static_cast<double>(units)));
}

void SelectorRange::setBasis(BasisType basis)
{
    mBasis = basis;
    setNumber(mBasisStream, PropertyValue(static_cast<double>(basis)));
}

void SelectorRange::setMode(BaseSelector::MixMode mode)
{
    mMode = mode;
    setNumber(mModeStream, PropertyValue(static_cast<double>(mode)));
}

void SelectorRange::setAmount(float amount)
{
    mAmount = amount;
    setNumber(mAmountStream, PropertyValue(static_cast<double>(amount)));
}

void SelectorRange::setShape(ShapeType shape)
{
    mShape = shape;
    setNumber(mShapeStream, PropertyValue(static_cast<double>(shape)));
}

void SelectorRange::setSmoothness(float smoothness)
{
    mSmoothness = smoothness;
    setNumber(mSmoothnessStream, PropertyValue(static_cast<double>(smoothness)));
}

void SelectorRange::setEaseHigh(float ease)
{
    mEaseHigh = ease;
    setNumber(mEaseHighStream, PropertyValue(static_cast<double>(ease)));
}

void SelectorRange::setEaseLow(float ease)
{
    mEaseLow = ease;
    setNumber(mEaseLowStream, PropertyValue(static_cast<double>(ease)));
}

void SelectorRange::setRandomEnable(bool on)
{
    mRandomize = on;
    setNumber(mRandomizeStream, PropertyValue(on));
}

void SelectorRange::setRandomSeed(int seed)
{
    mSeed = seed;
    setNumber(mSeedStream, PropertyValue(static_cast<double>(seed)));
}

void SelectorRange::prepareForFrame(const TimeUnit& time)
{
    const long long ms = JxSeconds2Milli(time.seconds());
    bool changed = KeyframeStream::LoadValueForTime(mUnitsStream, ms, &mUnits, false);
    const bool percent = mUnits == kPercent;
    changed = KeyframeStream::LoadValueForTime(percent ? mPercentStart : mIndexStart, ms, &mStart, false) || changed;
    changed = KeyframeStream::LoadValueForTime(percent ? mPercentEnd : mIndexEnd, ms, &mEnd, false) || changed;
    changed = KeyframeStream::LoadValueForTime(percent ? mPercentOffset : mIndexOffset, ms, &mOffset, false) || changed;
    changed = KeyframeStream::LoadValueForTime(mBasisStream, ms, &mBasis, false) || changed;
    changed = KeyframeStream::LoadValueForTime(mModeStream, ms, &mMode, false) || changed;
    changed = KeyframeStream::LoadValueForTime(mShapeStream, ms, &mShape, false) || changed;
    changed = KeyframeStream::LoadValueForTime(mAmountStream, ms, &mAmount, false) || changed;
    changed = KeyframeStream::LoadValueForTime(mSmoothnessStream, ms, &mSmoothness, false) || changed;
    changed = KeyframeStream::LoadValueForTime(mEaseHighStream, ms, &mEaseHigh, false) || changed;
    changed = KeyframeStream::LoadValueForTime(mEaseLowStream, ms, &mEaseLow, false) || changed;
    changed = KeyframeStream::LoadValueForTime(mRandomizeStream, ms, &mRandomize) || changed;
    if (mRandomize) {
        changed = KeyframeStream::LoadValueForTime(mSeedStream, ms, &mSeed, false) || changed;
    }
    mChanged = mChanged || changed;
}

std::vector<float> SelectorRange::unitValues(size_t count) const
{
    const double n = static_cast<double>(count);
    const double a = mAmount / 100.0;
    const double divisor = mUnits == kPercent ? 100.0 : n;
    const double s = (static_cast<double>(mStart) + mOffset) / divisor;
    const double e = (static_cast<double>(mEnd) + mOffset) / divisor;
    const double lo = std::min(s, e);
    const double hi = std::max(s, e);
    const double width = hi - lo;
    const double half = width / 2.0;

    std::vector<float> values;
    if (mShape < kSquare || mShape > kSmooth) {
        return values;
    }
    values.resize(count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const double begin = static_cast<double>(i) / n;
        const double end = static_cast<double>(i + 1) / n;
        const double c = (static_cast<double>(i) + 0.5) / n;
        const bool inside = lo < c && c < hi;
        double v = 0;
        switch (mShape) {
        case kSquare: {
            double f = 1;
            bool partial = true;
            if (begin < lo && lo < end) {
                f = std::min(width, end - lo) * n;
            } else if (begin < hi && hi < end) {
                f = std::min(width, hi - begin) * n;
            } else if (end <= lo || begin >= hi) {
                f = 0;
                partial = false;
            } else {
                partial = false;
            }
            if (partial && mSmoothness != 100.0f) {
                const double k = 1.0 - mSmoothness / 100.0;
                if (f > 1.0 - k / 2.0) {
                    f = 1;
                } else if (f < k / 2.0) {
                    f = 0;
                } else if (k >= 1.0) {
                    // Exactly half covered at smoothness 0: 0 / 0, taken as the midpoint.
                    f = 0.5;
                } else {
                    f = (f - k / 2.0) / (1.0 - k);
                }
            }
            v = f * a;
            break;
        }
        case kRampUp:
        case kRampDown: {
            double up = 0;
            if (c >= hi) {
                up = a;
            } else if (c > lo) {
                up = (c - lo) / width * a;
            }
            v = mShape == kRampUp ? up : a - up;
            break;
        }
        case kTriangle:
            if (inside) {
                const double x = c - lo;
                const double y = x <= half ? x : 2.0 * half - x;
                v = y / half * a;
            }
            break;
        case kRound:
            if (inside) {
                const double x = c - lo;
                v = std::sqrt(std::max(0.0, half * half - (x - half) * (x - half))) / half * a;
            }
            break;
        case kSmooth:
            if (inside) {
                const double t = (c - lo) / width;
                v = (std::cos((2.0 * t - 1.0) * kPi) + 1.0) / 2.0 * a;
            }
            break;
        default:
            break;
        }
        values[i] = static_cast<float>(v);
    }
    return values;
}

std::vector<float> SelectorRange::readValue(const std::vector<TextBuilder::LayoutData3>& layout)
{
    mChanged = false;
    std::vector<float> result;
    if (layout.empty()) {
        return result;
    }

    std::vector<size_t> unit(layout.size(), 0);
    size_t count = 0;
    bool known = true;
    for (size_t i = 0; i < layout.size(); ++i) {
        const TextBuilder::LayoutData3& c = layout[i];
        switch (mBasis) {
        case kCharacters:
            unit[i] = count;
            if (!isLineFeed(c)) {
                ++count;
            }
            break;
        case kCharactersExcludingSpaces:
            unit[i] = count;
            if (!isBlank(c) && !isLineFeed(c)) {
                ++count;
            }
            break;
        case kWords:
            unit[i] = count;
            if (isWordLast(c) && !isBlank(c) && !isLineFeed(c)) {
                ++count;
            }
            break;
        case kLines:
            unit[i] = c.lineIndex;
            break;
        default:
            known = false;
            break;
        }
    }
    if (mBasis == kLines) {
        count = static_cast<size_t>(layout.back().lineIndex) + 1;
    }
    const size_t n = count >= 2 ? count : 1;

    std::vector<float> values = known ? unitValues(n) : std::vector<float>();

    if (!values.empty() && (mEaseHigh != 0.0f || mEaseLow != 0.0f)) {
        const float eh = mEaseHigh / 100.0f;
        const float el = mEaseLow / 100.0f;
        BezierEasing easing;
        easing.setPoints(
            {el > 0 ? el : 0.0f, el > 0 ? 0.0f : -el, eh > 0 ? 1.0f - eh : 1.0f, eh > 0 ? 1.0f : 1.0f + eh});
        for (float& v : values) {
            v = easing.get(v);
        }
    }

    if (mRandomize && values.size() >= 2) {
        std::mt19937 generator(static_cast<uint32_t>(mSeed));
        const size_t size = values.size();
        for (size_t i = 0; i + 1 < size; ++i) {
            const uint32_t r = static_cast<uint32_t>(size - 1 - i);
            const int bits = bitLength(r);
            const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
            uint32_t k = 0;
            do {
                k = static_cast<uint32_t>(generator()) & mask;
            } while (k > r);
            if (k != 0) {
                std::swap(values[i], values[i + k]);
            }
        }
    }

    result.assign(layout.size(), 0.0f);
    const bool blanksZero = mBasis == kCharactersExcludingSpaces || mBasis == kWords;
    for (size_t i = 0; i < layout.size(); ++i) {
        const TextBuilder::LayoutData3& c = layout[i];
        if (isLineFeed(c) || (blanksZero && isBlank(c)) || unit[i] >= values.size()) {
            continue;
        }
        result[i] = values[unit[i]];
    }
    return result;
}

// Mixer.

SelectorMixer::SelectorMixer()
    : IndexedStreamCollector("ADBE Text Selectors", "Selectors")
{
}

SelectorMixer::SelectorMixer(const SelectorMixer& other)
    : IndexedStreamCollector(other)
{
    for (const std::shared_ptr<BaseSelector>& selector : other.mSelectors) {
        if (selector->selectorType() == BaseSelector::kRange) {
            addSelector(std::make_shared<SelectorRange>(static_cast<const SelectorRange&>(*selector)));
        }
    }
}

void SelectorMixer::addSelector(const std::shared_ptr<BaseSelector>& selector)
{
    if (selector == nullptr) {
        return;
    }
    mSelectors.push_back(selector);
    rootStream()->addStream(selector->rootStream());
}

void SelectorMixer::prepareForFrame(const TimeUnit& time)
{
    for (const std::shared_ptr<BaseSelector>& selector : mSelectors) {
        if (selector->rootStream()->enabled()) {
            selector->prepareForFrame(time);
        }
    }
}

bool SelectorMixer::changed() const
{
    return std::any_of(mSelectors.begin(), mSelectors.end(),
        [](const auto& selector) { return selector->rootStream()->enabled() && selector->changed(); });
}

std::vector<float> SelectorMixer::readValue(const std::vector<TextBuilder::LayoutData3>& layout)
{
    std::vector<float> r(layout.size(), 1.0f);
    bool first = true;
    for (const std::shared_ptr<BaseSelector>& selector : mSelectors) {
        if (!selector->rootStream()->enabled()) {
            continue;
        }
        const BaseSelector::MixMode mode = selector->getMixMode();
        const std::vector<float> v = selector->readValue(layout);
        const size_t count = std::min(r.size(), v.size());
        for (size_t i = 0; i < count; ++i) {
            const float sign = v[i] < 0.0f ? -1.0f : 1.0f;
            if (first) {
                r[i] = mode == BaseSelector::kSubtract ? sign - v[i] : v[i];
                continue;
            }
            switch (mode) {
            case BaseSelector::kAdd:
                r[i] = clampUnit(r[i] + v[i]);
                break;
            case BaseSelector::kSubtract:
                r[i] = clampUnit((sign - v[i]) * r[i]);
                break;
            case BaseSelector::kIntersect:
                r[i] = clampUnit(r[i] * v[i]);
                break;
            case BaseSelector::kMin:
                r[i] = clampUnit(std::min(v[i], r[i]));
                break;
            case BaseSelector::kMax:
                r[i] = clampUnit(std::max(r[i], v[i]));
                break;
            case BaseSelector::kDifference:
                r[i] = clampUnit(std::fabs(r[i] - v[i]));
                break;
            default:
                break;
            }
        }
        first = false;
    }
    return r;
}

} // namespace Core
} // namespace NQVideoEngine
