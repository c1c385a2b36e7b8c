/*
 * Turns a laid-out text into one strength per character, telling an animator how strongly to act
 * on it. Stream values at a time are loaded into Settings and reduced to a Frame by
 * prepareForFrame; readValue then groups characters into units, gives each unit a value from the
 * range and shape, eases and shuffles those values, and spreads them back over the characters. The
 * mixer runs its enabled selectors in order and folds their results together by mix mode. Call
 * prepareForFrame first, ask changed() next and readValue last, because reading clears the changed
 * flag.
 */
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

// Makes the stream hold one constant value: the keyframes are dropped first, so the new default is
// what remains at any time. The setters below pair this with a write to mFrame, so readValue and
// getMixMode see the value without another prepareForFrame.
void setNumber(const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& value)
{
    stream->clearKeyframes();
    stream->setDefaultValue(value);
}

bool isLineFeed(const TextBuilder::LayoutData3& c)
{
    return c.codepoint == 10;
}

// Blankness is judged by glyph, not by codepoint: a character drawn with the space glyph counts as
// blank whatever its code.
bool isBlank(const TextBuilder::LayoutData3& c)
{
    return c.glyphIndex == c.spaceGlyphIndex;
}

bool isWordLast(const TextBuilder::LayoutData3& c)
{
    return c.textIndex == c.wordLast;
}

// The lower bound is -1 rather than 0 because a negative amount yields negative strengths.
float clampUnit(float x)
{
    return x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
}

// Number of bits needed to write the value: 5 (binary 101) gives 3, and 0 gives 0. The shuffle
// sizes its random mask with it.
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

// One coordinate of the curve at parameter t, with end points fixed at 0 and 1 and the polynomial
// evaluated in Horner form. Pass the x coordinates of the control points to get x, or the y
// coordinates to get y.
float BezierEasing::bezier(float t, float p1, float p2) const
{
    const float a = 1.0f - 3.0f * p2 + 3.0f * p1;
    const float b = 3.0f * p2 - 6.0f * p1;
    const float c = 3.0f * p1;
    return ((a * t + b) * t + c) * t;
}

// Derivative of bezier() by t, used with the x coordinates to steer the search for t.
float BezierEasing::slope(float t, float p1, float p2) const
{
    const float a = 1.0f - 3.0f * p2 + 3.0f * p1;
    const float b = 3.0f * p2 - 6.0f * p1;
    const float c = 3.0f * p1;
    return 3.0f * a * t * t + 2.0f * b * t + c;
}

// Finds the t at which the curve's x equals the input, then returns y at that t. With points (0.5,
// 0, 1, 1) and x = 0.3, the table gives t of about 0.203 and the result is about 0.107.
float BezierEasing::get(float x)
{
    const float x1 = mPoints[0];
    const float y1 = mPoints[1];
    const float x2 = mPoints[2];
    const float y2 = mPoints[3];
    const bool linear = x1 == y1 && x2 == y2;
    // The table of x at t = 0, 0.1 up to 1 is built on the first call after setPoints. A linear
    // curve skips the filling, since it returns x before the table is read.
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
    // Both ends are returned exactly, so a fully selected or unselected unit is not disturbed by
    // rounding in the search.
    if (x == 0.0f) {
        return 0.0f;
    }
    if (x == 1.0f) {
        return 1.0f;
    }

    // Looks for the table interval holding x. Stopping at the last index keeps current + 1 inside
    // the table after the step back. The search expects the samples to rise, which holds while x1
    // and x2 lie within 0 to 1.
    float intervalStart = 0.0f;
    int current = 1;
    const int last = mSampleTableSize - 1;
    for (; current != last && mSamples[current] <= x; ++current) {
        intervalStart += mSampleStep;
    }
    --current;
    const float span = mSamples[current + 1] - mSamples[current];
    // First guess by linear interpolation within the interval. Two equal samples would divide by
    // zero, so the interval's start is taken instead.
    float t = intervalStart + (span != 0.0f ? (x - mSamples[current]) / span : 0.0f) * mSampleStep;

    const float initialSlope = slope(t, x1, x2);
    // Newton's method needs a slope that is not too flat, or a step could jump far away. Flatter
    // curves are bisected inside the interval instead, where ten halvings narrow 0.1 to about
    // 0.0001. With a slope of exactly 0 the first guess stands.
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

const StreamTable<SelectorRange, SelectorRange::Settings>& SelectorRange::rangeTable()
{
    using S = Settings;
    using R = SelectorRange;
    using Row = StreamTable<R, S>::Row;
    const int number = PropertyValue::kOneD;
    static const StreamTable<R, S> table(&R::mRangeStreams,
        {
            Row("ADBE Text Index Start", "Start", number).in(&R::mIndexStart).loads(&S::indexStart),
            Row("ADBE Text Index End", "End", number, 6).in(&R::mIndexEnd).loads(&S::indexEnd),
            Row("ADBE Text Index Offset", "Offset", number).in(&R::mIndexOffset).loads(&S::indexOffset),
            Row("ADBE Text Percent Start", "Start", number).in(&R::mPercentStart).loads(&S::percentStart),
            Row("ADBE Text Percent End", "End", number, 100).in(&R::mPercentEnd).loads(&S::percentEnd),
            Row("ADBE Text Percent Offset", "Offset", number).in(&R::mPercentOffset).loads(&S::percentOffset),
        });
    return table;
}

// Rows for the settings that do not depend on the units. Unlike the range rows, these are given
// advancedOf, which supplies the nested group, so mAdvanced has to exist before the table creates
// or copies streams.
const StreamTable<SelectorRange, SelectorRange::Settings>& SelectorRange::advancedTable()
{
    using S = Settings;
    using R = SelectorRange;
    using Row = StreamTable<R, S>::Row;
    const int number = PropertyValue::kOneD;
    static const StreamTable<R, S> table(&R::mAdvancedStreams,
        {
            Row("ADBE Text Range Units", "Units", number, 1).in(&R::mUnitsStream).loads(&S::units),
            Row("ADBE Text Range Type2", "Based On", number, 1).in(&R::mBasisStream).loads(&S::basis),
            Row("ADBE Text Selector Mode", "Mode", number, 1).in(&R::mModeStream).loads(&S::mode),
            Row("ADBE Text Selector Max Amount", "Amount", number, 100).in(&R::mAmountStream).loads(&S::amount),
            Row("ADBE Text Range Shape", "Shape", number, 1).in(&R::mShapeStream).loads(&S::shape),
            Row("ADBE Text Selector Smoothness", "Smoothness", number, 100)
                .in(&R::mSmoothnessStream)
                .loads(&S::smoothness),
            Row("ADBE Text Levels Max Ease", "Ease High", number, 0).in(&R::mEaseHighStream).loads(&S::easeHigh),
            Row("ADBE Text Levels Min Ease", "Ease Low", number, 0).in(&R::mEaseLowStream).loads(&S::easeLow),
            Row("ADBE Text Randomize Order", "Randomize Order", number, 0)
                .in(&R::mRandomizeStream)
                .loads(&S::randomize),
            Row("ADBE Text Random Seed", "Random Seed", number, 0).in(&R::mSeedStream).loads(&S::seed),
        },
        &R::advancedOf);
    return table;
}

// The first table yields a fresh Settings and the second fills its own fields into the same
// object, so neither overwrites the other's.
SelectorRange::Settings SelectorRange::settingsAt(long long time) const
{
    Settings settings = rangeTable().valuesAt(*this, time);
    advancedTable().load(*this, time, settings);
    return settings;
}

// Any units value other than kPercent takes the index streams, matching the divisor choice in
// unitValues. Since just the chosen trio is kept, an edit to the unused streams does not count as
// a change.
SelectorRange::Frame SelectorRange::FrameFor(const Settings& s)
{
    Frame frame;
    frame.units = s.units;
    const bool percent = s.units == kPercent;
    frame.start = percent ? s.percentStart : s.indexStart;
    frame.end = percent ? s.percentEnd : s.indexEnd;
    frame.offset = percent ? s.percentOffset : s.indexOffset;
    frame.basis = s.basis;
    frame.mode = s.mode;
    frame.shape = s.shape;
    frame.amount = s.amount;
    frame.smoothness = s.smoothness;
    frame.easeHigh = s.easeHigh;
    frame.easeLow = s.easeLow;
    frame.randomize = s.randomize;
    frame.seed = s.seed;
    return frame;
}

bool SelectorRange::Differs(const Frame& a, const Frame& b)
{
    // Written as a negated comparison so that NaN, which fails every ordered comparison, counts as
    // different.
    const auto apart = [](float x, float y) { return !(std::fabs(x - y) <= 1e-6f); };
    return a.units != b.units || apart(a.start, b.start) || apart(a.end, b.end) || apart(a.offset, b.offset)
        || a.basis != b.basis || a.mode != b.mode || a.shape != b.shape || apart(a.amount, b.amount)
        || apart(a.smoothness, b.smoothness) || apart(a.easeHigh, b.easeHigh) || apart(a.easeLow, b.easeLow)
        || a.randomize != b.randomize || (b.randomize && a.seed != b.seed);
}

SelectorRange::SelectorRange()
    : BaseSelector(kRange, "ADBE Text Selector")
{
    buildStreams(nullptr);
}

// mFrame is not taken from the source: the copy starts with the default frame and needs
// prepareForFrame before its values reflect the copied streams.
SelectorRange::SelectorRange(const SelectorRange& other)
    : BaseSelector(other)
{
    buildStreams(&other);
}

// Shared by both constructors: a null source creates new streams, otherwise they are copied from
// it. The order matters, as the advanced group must be assigned before advancedTable() asks for it
// through advancedOf.
void SelectorRange::buildStreams(const SelectorRange* source)
{
    NamedGroupStream& root = *rootStream();
    mAdvanced = source ? std::make_shared<NamedGroupStream>(*source->mAdvanced)
                       : std::make_shared<NamedGroupStream>(kAdvancedMatchName, "Advanced");
    if (source) {
        rangeTable().copy(*this, *source);
        root.addStream(mAdvanced);
        advancedTable().copy(*this, *source);
    } else {
        rangeTable().create(*this);
        root.addStream(mAdvanced);
        advancedTable().create(*this);
    }
    // A new selector reports a change until its first readValue.
    mChanged = true;
}

void SelectorRange::setUnits(RangeUnits units)
{
    mFrame.units = units;
    setNumber(mUnitsStream, PropertyValue(static_cast<double>(units)));
}

void SelectorRange::setBasis(BasisType basis)
{
    mFrame.basis = basis;
    setNumber(mBasisStream, PropertyValue(static_cast<double>(basis)));
}

void SelectorRange::setMode(BaseSelector::MixMode mode)
{
    mFrame.mode = mode;
    setNumber(mModeStream, PropertyValue(static_cast<double>(mode)));
}

void SelectorRange::setAmount(float amount)
{
    mFrame.amount = amount;
    setNumber(mAmountStream, PropertyValue(static_cast<double>(amount)));
}

void SelectorRange::setShape(ShapeType shape)
{
    mFrame.shape = shape;
    setNumber(mShapeStream, PropertyValue(static_cast<double>(shape)));
}

void SelectorRange::setSmoothness(float smoothness)
{
    mFrame.smoothness = smoothness;
    setNumber(mSmoothnessStream, PropertyValue(static_cast<double>(smoothness)));
}

void SelectorRange::setEaseHigh(float ease)
{
    mFrame.easeHigh = ease;
    setNumber(mEaseHighStream, PropertyValue(static_cast<double>(ease)));
}

void SelectorRange::setEaseLow(float ease)
{
    mFrame.easeLow = ease;
    setNumber(mEaseLowStream, PropertyValue(static_cast<double>(ease)));
}

void SelectorRange::setRandomEnable(bool on)
{
    mFrame.randomize = on;
    setNumber(mRandomizeStream, PropertyValue(on));
}

void SelectorRange::setRandomSeed(int seed)
{
    mFrame.seed = seed;
    setNumber(mSeedStream, PropertyValue(static_cast<double>(seed)));
}

void SelectorRange::prepareForFrame(const TimeUnit& time)
{
    const Frame next = FrameFor(settingsAt(JxSeconds2Milli(time.seconds())));
    // The flag accumulates: a change seen in one frame survives later unchanged frames until
    // readValue clears it.
    mChanged = mChanged || Differs(mFrame, next);
    // A seed is only read while randomizing.
    const int32_t seed = next.randomize ? next.seed : mFrame.seed;
    mFrame = next;
    mFrame.seed = seed;
}

// Values for count units laid side by side over 0 to 1, where unit i spans i/n to (i+1)/n. The
// count must be at least 1, since it is a divisor. An unknown shape returns an empty list, which
// readValue turns into zeros.
std::vector<float> SelectorRange::unitValues(size_t count) const
{
    const double n = static_cast<double>(count);
    const double a = mFrame.amount / 100.0;
    const double divisor = mFrame.units == kPercent ? 100.0 : n;
    // The offset moves both ends, so it slides the range without resizing it. Percent 0 to 50 with
    // offset 25 gives 0.25 to 0.75, which covers units 1 and 2 of four. In index units the same
    // range is 1 to 3.
    const double s = (static_cast<double>(mFrame.start) + mFrame.offset) / divisor;
    const double e = (static_cast<double>(mFrame.end) + mFrame.offset) / divisor;
    // Start may lie after end; sorting them makes both orders select the same units.
    const double lo = std::min(s, e);
    const double hi = std::max(s, e);
    const double width = hi - lo;
    const double half = width / 2.0;

    std::vector<float> values;
    if (mFrame.shape < kSquare || mFrame.shape > kSmooth) {
        return values;
    }
    values.resize(count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const double begin = static_cast<double>(i) / n;
        const double end = static_cast<double>(i + 1) / n;
        const double c = (static_cast<double>(i) + 0.5) / n;
        // Both bounds are strict, so an empty range has nothing inside and the shapes below do not
        // divide by a zero width.
        const bool inside = lo < c && c < hi;
        double v = 0;
        switch (mFrame.shape) {
        // The square uses the covered fraction of the unit, while the other shapes sample its
        // centre. For 0 to 0.3 over four units, unit 0 gets 1 and unit 1 gets 0.05 * 4 = 0.2.
        // Taking the minimum with width handles a range lying within a single unit.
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
            // Smoothness below 100 steepens the partial edge: k is the share of coverage that
            // snaps, half at each end. At smoothness 50, k is 0.5, so coverage above 0.75 becomes
            // 1, below 0.25 becomes 0, and 0.4 becomes (0.4 - 0.25) / 0.5 = 0.3.
            if (partial && mFrame.smoothness != 100.0f) {
                const double k = 1.0 - mFrame.smoothness / 100.0;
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
        // Ramp up keeps the full amount for units past the range, and ramp down is its complement,
        // full before the range. With an empty range this becomes a plain step, as one of the
        // outer cases applies before the division.
        case kRampDown: {
            double up = 0;
            if (c >= hi) {
                up = a;
            } else if (c > lo) {
                up = (c - lo) / width * a;
            }
            v = mFrame.shape == kRampUp ? up : a - up;
            break;
        }
        // Rises linearly to the amount at the middle and falls again: four units under a full
        // range at amount 100 get 0.25, 0.75, 0.75, 0.25.
        case kTriangle:
            if (inside) {
                const double x = c - lo;
                const double y = x <= half ? x : 2.0 * half - x;
                v = y / half * a;
            }
            break;
        // Height of a semicircle over the range, scaled to the amount. The max with 0 keeps a
        // rounding error near the edge from reaching the square root as a negative number.
        case kRound:
            if (inside) {
                const double x = c - lo;
                v = std::sqrt(std::max(0.0, half * half - (x - half) * (x - half))) / half * a;
            }
            break;
        // One cosine period, 0 at both edges and the amount at the middle; a quarter of the way in
        // it gives half the amount.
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

// Returns one value per character, or an empty list for an empty layout. The changed flag is
// cleared in either case.
std::vector<float> SelectorRange::readValue(const std::vector<TextBuilder::LayoutData3>& layout)
{
    mChanged = false;
    std::vector<float> result;
    if (layout.empty()) {
        return result;
    }

    // Maps characters to units. Except for lines, a character takes the running count, which
    // advances after a character that completes a unit. In "ab cd" by words, a and b get 0, the
    // space, c and d get 1, and the count ends at 2. Skipped characters borrow the next unit's
    // number and are zeroed at the end.
    std::vector<size_t> unit(layout.size(), 0);
    size_t count = 0;
    bool known = true;
    for (size_t i = 0; i < layout.size(); ++i) {
        const TextBuilder::LayoutData3& c = layout[i];
        switch (mFrame.basis) {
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
    // Takes the last character's line as the highest one, so line indices are expected not to
    // decrease through the layout.
    if (mFrame.basis == kLines) {
        count = static_cast<size_t>(layout.back().lineIndex) + 1;
    }
    // Text made of blanks alone counts no unit; treating it as one avoids a division by zero in
    // unitValues.
    const size_t n = count >= 2 ? count : 1;

    std::vector<float> values = known ? unitValues(n) : std::vector<float>();

    // Eases bend the values, which already include the amount, through a curve. A positive ease
    // moves its control point along x and flattens that end; a negative one moves it along y and
    // steepens it. Ease low 50 with ease high 0 gives the points (0.5, 0, 1, 1).
    if (!values.empty() && (mFrame.easeHigh != 0.0f || mFrame.easeLow != 0.0f)) {
        const float eh = mFrame.easeHigh / 100.0f;
        const float el = mFrame.easeLow / 100.0f;
        BezierEasing easing;
        easing.setPoints(
            {el > 0 ? el : 0.0f, el > 0 ? 0.0f : -el, eh > 0 ? 1.0f - eh : 1.0f, eh > 0 ? 1.0f : 1.0f + eh});
        for (float& v : values) {
            v = easing.get(v);
        }
    }

    // A Fisher-Yates shuffle of the unit values, so characters of one word or line keep a common
    // value. The mt19937 sequence is fixed by the C++ standard and the index is drawn by hand, so
    // a seed gives the same order on every platform.
    if (mFrame.randomize && values.size() >= 2) {
        std::mt19937 generator(static_cast<uint32_t>(mFrame.seed));
        const size_t size = values.size();
        for (size_t i = 0; i + 1 < size; ++i) {
            const uint32_t r = static_cast<uint32_t>(size - 1 - i);
            const int bits = bitLength(r);
            const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
            uint32_t k = 0;
            // Redraws until k fits 0 to r, which keeps the choice even where a modulo would favour
            // small values. With six values, the first r is 5 and the mask 7, so draws of 6 and 7
            // are rejected. Changing the number of draws would change the order for existing
            // seeds.
            do {
                k = static_cast<uint32_t>(generator()) & mask;
            } while (k > r);
            if (k != 0) {
                std::swap(values[i], values[i + k]);
            }
        }
    }

    result.assign(layout.size(), 0.0f);
    const bool blanksZero = mFrame.basis == kCharactersExcludingSpaces || mFrame.basis == kWords;
    for (size_t i = 0; i < layout.size(); ++i) {
        const TextBuilder::LayoutData3& c = layout[i];
        // Characters outside a unit stay at 0. The size test also covers an empty value list and
        // trailing characters whose number equals the count.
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
        // The static_cast relies on a kRange selector being a SelectorRange. Going through
        // addSelector puts the new copy's streams under this mixer's root.
        if (selector->selectorType() == BaseSelector::kRange) {
            addSelector(std::make_shared<SelectorRange>(static_cast<const SelectorRange&>(*selector)));
        }
    }
}

// Null is ignored. The order of adding is the order of mixing, which affects the result, for
// instance when add and intersect are combined.
void SelectorMixer::addSelector(const std::shared_ptr<BaseSelector>& selector)
{
    if (selector == nullptr) {
        return;
    }
    mSelectors.push_back(selector);
    rootStream()->addStream(selector->rootStream());
}

// Disabled selectors are passed over and keep their previous frame and changed flag.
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

// Without an enabled selector, every character gets the full strength 1. Reading also clears the
// changed flag of each enabled selector, so query changed() beforehand.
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
            // The first enabled selector sets the base instead of mixing with the initial 1, as
            // adding to 1 would hide it. Subtract inverts towards the value's own sign: 0.3
            // becomes 0.7 and -0.3 becomes -0.7.
            if (first) {
                r[i] = mode == BaseSelector::kSubtract ? sign - v[i] : v[i];
                continue;
            }
            // Later selectors combine with the result so far, clamped after each step: 0.8 plus
            // 0.5 gives 1, and a following subtract of 0.25 leaves 0.75. An unknown mode leaves
            // the result as it is.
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
