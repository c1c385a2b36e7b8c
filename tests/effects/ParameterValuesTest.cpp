#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "RegisteredRows.h"
#include "properties/ChannelRangeProperty.h"
#include "properties/ColorCurveProperty.h"
#include "properties/ColorWheelProperty.h"
#include "properties/GroupStream.h"
#include "support/LogCapture.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kWidth = 20;
constexpr int kHeight = 12;

// An opaque layer whose every pixel has its own colour: red across, green down, blue fixed.
Picture colouredLayer()
{
    Picture p(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            p.set(x, y, 40 + 180 * x / (kWidth - 1), 220 - 160 * y / (kHeight - 1), 120, 255);
        }
    }
    return p;
}

// The number of warning and error lines of a captured log.
size_t loggedLines(const std::string& log)
{
    size_t lines = 0;
    for (const char* level : {"[WARN]", "[ERROR]"}) {
        for (size_t at = log.find(level); at != std::string::npos; at = log.find(level, at + 1)) {
            ++lines;
        }
    }
    return lines;
}

// The keyframe streams of group and its subgroups, each once (a stream filed under two ids is listed twice).
void collectStreams(
    const GroupStream& group, std::vector<std::shared_ptr<KeyframeStream>>& out, std::set<const KeyframeStream*>& seen)
{
    for (const std::shared_ptr<BaseStream>& child : group.streams()) {
        if (auto stream = std::dynamic_pointer_cast<KeyframeStream>(child)) {
            if (seen.insert(stream.get()).second) {
                out.push_back(stream);
            }
        } else if (auto inner = std::dynamic_pointer_cast<GroupStream>(child)) {
            collectStreams(*inner, out, seen);
        }
    }
}

// A value of the stream's type with every number v (an arbitrary-data value: the default's data with every number
// v); null for types without numbers.
std::shared_ptr<PropertyValue> everyNumber(const KeyframeStream& stream, float v)
{
    const int type = stream.valueType();
    switch (type) {
    case PropertyValue::kOneD:
    case PropertyValue::kLayerId:
    case PropertyValue::kMaskId:
        return std::make_shared<PropertyValue>(static_cast<double>(v), type);
    case PropertyValue::k2D:
    case PropertyValue::kSpatial2D:
        return std::make_shared<PropertyValue>(Vec2T<float>(v, v), type == PropertyValue::kSpatial2D);
    case PropertyValue::k3D:
    case PropertyValue::kSpatial3D:
        return std::make_shared<PropertyValue>(Vec3T<float>(v, v, v), type == PropertyValue::kSpatial3D);
    case PropertyValue::kColor:
        return std::make_shared<PropertyValue>(ColorT<float>(v, v, v, v));
    default:
        break;
    }
    std::shared_ptr<PropertyValue> value = stream.defaultValue()->copy();
    if (auto* wheels = dynamic_cast<ColorWheelProperty*>(value.get())) {
        std::fill(std::begin(wheels->value()->values), std::end(wheels->value()->values), v);
    } else if (auto* curves = dynamic_cast<ColorCurveProperty*>(value.get())) {
        for (ColorCurveSplineData& curve : curves->value()->curves) {
            for (Vec2T<double>& point : curve.points) {
                point = Vec2T<double>(v, v);
            }
        }
    } else if (auto* ranges = dynamic_cast<ChannelRangeProperty*>(value.get())) {
        for (ChannelRangeRangeData& range : ranges->value()->ranges) {
            range = ChannelRangeRangeData{v, v, v, v};
        }
    } else {
        return nullptr;
    }
    return value;
}

// How a picture differs from the layer at its defaults, for the failure message.
std::string kindOf(const Picture& p)
{
    if (p.bytes.empty()) {
        return "the layer's image kept";
    }
    bool covered = false;
    bool lit = false;
    for (size_t i = 0; i < p.bytes.size(); i += 4) {
        covered = covered || p.bytes[i + 3] != 0;
        lit = lit || p.bytes[i] > 2 || p.bytes[i + 1] > 2 || p.bytes[i + 2] > 2;
    }
    return !covered ? "transparent" : !lit ? "black" : "another picture";
}

bool samePicture(const Picture& a, const Picture& b, int tolerance)
{
    if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size()) {
        return false;
    }
    for (size_t i = 0; i < a.bytes.size(); ++i) {
        if (std::abs(int(a.bytes[i]) - int(b.bytes[i])) > tolerance) {
            return false;
        }
    }
    return true;
}

class ParameterValuesGL : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = kWidth;
        height = kHeight;
        EffectGLTest::SetUp();
        input = upload(colouredLayer());
    }

    // What one effect drew on its second frame (an empty picture where the chain kept the layer's image) and
    // the log of both frames; value, when given, replaces the stream at index (in collectStreams order).
    struct Drawn {
        Picture picture;
        std::string log;
    };
    Drawn draw(const std::string& matchName, size_t index = 0, const std::shared_ptr<PropertyValue>& value = nullptr)
    {
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(matchName, layer));
        Drawn drawn;
        if (!effect) {
            return drawn;
        }
        if (value) {
            streamsOf(*effect)[index]->setDefaultValue(*value);
        }
        drawn.log = nqtest::captureLog([&] {
            drawEffect(effect.get(), input);
            drawn.picture = drawEffect(effect.get(), input);
        });
        return drawn;
    }

    static std::vector<std::shared_ptr<KeyframeStream>> streamsOf(RenderEffect& effect)
    {
        std::vector<std::shared_ptr<KeyframeStream>> streams;
        std::set<const KeyframeStream*> seen;
        collectStreams(*effect.rootStream(), streams, seen);
        return streams;
    }

    Texture input;
};

// Every parameter of every registered effect at NaN, +inf and -inf: the effect keeps the parameter's default, so
// the layer is drawn as at the defaults (or kept, or cleanly empty, as there), over two frames with one log line
// more than at the defaults, naming the parameter; a parameter the effect does not read at the defaults adds none.
TEST_F(ParameterValuesGL, EveryRegisteredEffectWithANonFiniteParameterDrawsAsAtItsDefaultsWithOneLogLine)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity()};
    const char* const badNames[] = {"nan", "inf", "-inf"};
    int parameters = 0;
    int cases = 0;
    int logged = 0;
    std::set<std::string> failedEffects;
    for (const RegisteredRow& row : registeredRows()) {
        SCOPED_TRACE(row.matchName);
        const Drawn base = draw(row.matchName);
        std::unique_ptr<RenderEffect> probe(RenderEffectManager::createEffect(row.matchName, layer));
        ASSERT_TRUE(probe);
        const std::vector<std::shared_ptr<KeyframeStream>> streams = streamsOf(*probe);
        for (size_t i = 0; i < streams.size(); ++i) {
            if (!everyNumber(*streams[i], 0)) {
                continue;
            }
            ++parameters;
            for (size_t b = 0; b < 3; ++b) {
                ++cases;
                const Drawn got = draw(row.matchName, i, everyNumber(*streams[i], bad[b]));
                const bool same = samePicture(got.picture, base.picture, 2);
                const long extra = static_cast<long>(loggedLines(got.log)) - static_cast<long>(loggedLines(base.log));
                const bool named = got.log.find(streams[i]->matchName()) != std::string::npos;
                logged += extra == 1 && named ? 1 : 0;
                if (same && (extra == 0 || (extra == 1 && named))) {
                    continue;
                }
                failedEffects.insert(row.matchName);
                ADD_FAILURE() << row.matchName << " " << streams[i]->matchName() << " \"" << streams[i]->name()
                              << "\" = " << badNames[b]
                              << (same ? "" : ": drawn otherwise than at the defaults (" + kindOf(got.picture) + ")")
                              << ": " << loggedLines(got.log) << " log lines, " << loggedLines(base.log)
                              << " at the defaults" << (named ? "" : ", none naming the parameter") << "\n"
                              << got.log.substr(0, 600);
                writePng(
                    got.picture, "nonfinite_" + row.matchName + "_" + std::to_string(i) + "_" + badNames[b] + ".png");
            }
        }
    }
    std::ostringstream failed;
    for (const std::string& name : failedEffects) {
        failed << " " << name;
    }
    std::printf("%zu registered names, %d parameters, %d cases, %d logged; failed:%s\n", registeredRows().size(),
        parameters, cases, logged, failed.str().c_str());
}

// Finite values an effect cannot draw are refused as non-finite ones are: the default is drawn, with one log line
// naming the parameter and its range; values inside the range are taken without a line (and, where this layer
// shows it, drawn otherwise than the default).
TEST_F(ParameterValuesGL, FiniteValuesAnEffectCannotDrawKeepTheDefaultWithOneLogLine)
{
    const auto point = [](float x, float y) { return std::make_shared<PropertyValue>(Vec2T<float>(x, y), true); };
    const auto number = [](double v) { return std::make_shared<PropertyValue>(v, PropertyValue::kOneD); };
    // Refused; taken; taken and drawn otherwise than the default.
    enum Outcome { kRefused, kTaken, kShown };
    const struct {
        const char* effect;
        const char* stream;
        std::shared_ptr<PropertyValue> value;
        Outcome outcome;
    } cases[] = {
        {"JX_Page_Curl", "JX_Page_Curl-0001", point(-1, -1), kRefused},
        {"JX_Page_Curl", "JX_Page_Curl-0001", point(-1, 6), kRefused},
        {"JX_Page_Curl", "JX_Page_Curl-0001", point(1e30f, 1e30f), kRefused},
        {"JX_Page_Curl", "JX_Page_Curl-0001", point(10, 6), kShown},
        {"JX_Page_Curl", "JX_Page_Curl-0001", point(kWidth, 0), kShown},
        {"JX_Pixel_Screen", "JX_Pixel_Screen-0004", number(1e30), kRefused},
        {"JX_Pixel_Screen", "JX_Pixel_Screen-0004", number(-1), kRefused},
        {"JX_Pixel_Screen", "JX_Pixel_Screen-0004", number(10000), kShown},
        {"JX_Chroma_Key", "JX_Chroma_Key-0003", number(-1), kRefused},
        {"JX_Chroma_Key", "JX_Chroma_Key-0003", number(0), kRefused},
        {"JX_Chroma_Key", "JX_Chroma_Key-0003", number(1), kTaken},
        // A double beyond single precision.
        {"JX_Gamma", "JX_Gamma-0001", number(1e39), kRefused},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " " + c.stream + " case " + std::to_string(row));
        const Drawn base = draw(c.effect);
        std::unique_ptr<RenderEffect> probe(RenderEffectManager::createEffect(c.effect, layer));
        ASSERT_TRUE(probe);
        const std::vector<std::shared_ptr<KeyframeStream>> streams = streamsOf(*probe);
        size_t index = 0;
        while (index < streams.size() && streams[index]->matchName() != c.stream) {
            ++index;
        }
        ASSERT_LT(index, streams.size());
        const Drawn got = draw(c.effect, index, c.value);
        writePng(got.picture, "cannot_draw_" + std::to_string(++row) + ".png");
        const long extra = static_cast<long>(loggedLines(got.log)) - static_cast<long>(loggedLines(base.log));
        if (c.outcome == kRefused) {
            EXPECT_TRUE(samePicture(got.picture, base.picture, 2)) << "drawn " << kindOf(got.picture);
            EXPECT_EQ(extra, 1) << got.log;
            EXPECT_NE(got.log.find(std::string(c.stream) + " "), std::string::npos) << got.log;
            EXPECT_NE(got.log.find("lies outside"), std::string::npos) << got.log;
        } else {
            EXPECT_EQ(extra, 0) << got.log;
            EXPECT_TRUE(c.outcome == kTaken || !samePicture(got.picture, base.picture, 2))
                << "drawn as at the defaults";
        }
    }
}

} // namespace
