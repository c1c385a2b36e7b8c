/*
 * Checks that KeyframeStream::valueAt hands back a reference to a stored value where it can, and
 * makes a new one only inside a blended segment. Three streams, with no, one and three keyframes,
 * feed a table of times, and one loop compares number, address and ownership for each row.
 */
#include <gtest/gtest.h>

#include <memory>

#include "properties/KeyframeStream.h"

using namespace NQVideoEngine::Core;

// Where nothing is blended the value is the stored one itself, not a copy; inside a blended segment it is made,
// and in every case it equals what progress gives.
TEST(KeyframeValueAtTest, StoredValuesAreReadInPlaceAndBlendedOnesMade)
{
    auto fixed = std::make_shared<KeyframeStream>("fixed", "Fixed", PropertyValue::kOneD);
    fixed->setDefaultValue(PropertyValue(7.0));
    auto single = std::make_shared<KeyframeStream>("single", "Single", PropertyValue::kOneD);
    single->addKeyframe(100, PropertyValue(3.0), kInterpolatorLinear);
    auto keyed = std::make_shared<KeyframeStream>("keyed", "Keyed", PropertyValue::kOneD);
    // A segment follows the interpolator of its left key: 100 to 200 blends, so time 150 gives 10
    // + 0.5 * 10 = 15, while 200 to 300 holds 20 until the key at 300.
    keyed->addKeyframe(100, PropertyValue(10.0), kInterpolatorLinear);
    keyed->addKeyframe(200, PropertyValue(20.0), kInterpolatorHold);
    keyed->addKeyframe(300, PropertyValue(30.0), kInterpolatorLinear);

    struct Case {
        const char* what;
        std::shared_ptr<KeyframeStream> stream;
        long long time;
        const PropertyValue* stored; // null: a blended value
        double expected;
    };
    const Case cases[] = {
        {"no keyframes", fixed, 50, fixed->defaultValue().get(), 7},
        {"one keyframe", single, 0, single->keyframes().at(100)->value().get(), 3},
        {"before the first", keyed, 0, keyed->keyframes().at(100)->value().get(), 10},
        {"on the last", keyed, 300, keyed->keyframes().at(300)->value().get(), 30},
        {"after the last", keyed, 999, keyed->keyframes().at(300)->value().get(), 30},
        {"inside a hold segment", keyed, 250, keyed->keyframes().at(200)->value().get(), 20},
        {"inside a linear segment", keyed, 150, nullptr, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each row and declared before the reference: a blended result lives in made, so
        // the reference is good only as long as made is, and a leftover pointer would spoil the
        // EXPECT_FALSE below.
        std::shared_ptr<PropertyValue> made;
        const PropertyValue& value = c.stream->valueAt(c.time, made);
        EXPECT_DOUBLE_EQ(value.number(), c.expected);
        EXPECT_DOUBLE_EQ(value.number(), c.stream->progress(c.time)->number());
        if (c.stored != nullptr) {
            EXPECT_EQ(&value, c.stored) << "read in place";
            EXPECT_FALSE(made);
        } else {
            ASSERT_TRUE(made);
            EXPECT_EQ(&value, made.get());
        }
    }
}
