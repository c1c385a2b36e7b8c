#pragma once

#include "properties/ArbProperty.h"

#include <memory>

namespace NQVideoEngine {
namespace Core {

// One hue range on a scale where a full turn is 6 and red is 0. JSON: {"s", "i", "o", "e"}.
struct ChannelRangeRangeData {
    float start = 0;
    float in = 0;
    float out = 0;
    float end = 0;

    void toJson(JsonWriter& writer) const;
    // Each of "s", "i", "o", "e" that is a number replaces its field.
    void fromJson(const rapidjson::Value& json);
    // Each field from a and b: a's when equal, else a x (1 - t) + b x t.
    void mix(const ChannelRangeRangeData* a, const ChannelRangeRangeData* b, float t);
};

// Six hue ranges in the order reds, yellows, greens, cyans, blues, magentas ("r", "y", "g", "c", "b", "m").
struct ChannelRangeArbData {
    static constexpr int kRangeCount = 6;
    static const char* const kKeys[kRangeCount];
    ChannelRangeRangeData ranges[kRangeCount];

    ChannelRangeArbData();
    void toJson(JsonWriter& writer) const;
    void fromJson(const rapidjson::Value& json);
};

// A hue/saturation range value (value type 7).
class ChannelRangeProperty : public ArbProperty<ChannelRangeProperty, ChannelRangeArbData> {
public:
    using ChannelRangeData = ChannelRangeRangeData;
    using ArbData = ChannelRangeArbData;

    ChannelRangeProperty();
    explicit ChannelRangeProperty(const ArbData& data);
    ChannelRangeProperty(const ChannelRangeProperty& other) = default;
    ChannelRangeProperty& operator=(const ChannelRangeProperty& other) = default;
    ~ChannelRangeProperty() override = default;

    // other itself when t >= 1; else every number blended, or a copy of this value when other is of another kind.
    std::shared_ptr<PropertyValue> lerpValue(const std::shared_ptr<PropertyValue>& other, float t) const override;
    void fromJson(const rapidjson::Value& json) override { value()->fromJson(json); }
    void toJson(JsonWriter& writer) const override { value()->toJson(writer); }

    bool finite() const override;

    static std::shared_ptr<PropertyValue> creatObjFunc();
};

class ChannelRangePropertyArbHelper {
public:
    ChannelRangePropertyArbHelper();
};
extern ChannelRangePropertyArbHelper ChannelRangePropertyarbhelper;

} // namespace Core
} // namespace NQVideoEngine
