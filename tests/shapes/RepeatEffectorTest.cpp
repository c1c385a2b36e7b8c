/*
 * Runs the repeater on short polylines without any drawing and checks where the copies land, in
 * which order they are listed and how their number is limited. A test fills Params, repeater turns
 * them into stream defaults, evaluate prepares the paths and applies the effector, and starts or
 * outlines reads the result. The repeater gathers its output in its last path and empties the
 * earlier ones, so results are read from the back. Preparing the paths again restores their own
 * outlines, which is what lets the same repeater be evaluated frame after frame.
 */
#include "ShapeTestUtil.h"

#include <cmath>

#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "shapes/PLRepeatEffector.h"
#include "support/LogCapture.h"

using namespace shapetest;

namespace {

// Scale is in percent, so 100 by 100 leaves the size alone. With the other members at zero, a test
// needs to set only what it is about; copies must be raised, since zero copies leave no outline.
struct Params {
    double copies = 0;
    double offset = 0;
    double order = 0;
    Vec2T<float> anchor;
    Vec2T<float> position;
    Vec2T<float> scale{100, 100};
    double rotation = 0;
};

// Values go in as stream defaults without keyframes, so they hold at whatever time evaluate is
// given.
std::shared_ptr<PLRepeatEffector> repeater(const Params& p)
{
    auto r = std::make_shared<PLRepeatEffector>();
    r->copiesStream()->setDefaultValue(PropertyValue(p.copies));
    r->offsetStream()->setDefaultValue(PropertyValue(p.offset));
    r->orderStream()->setDefaultValue(PropertyValue(p.order));
    r->anchorStream()->setDefaultValue(PropertyValue(p.anchor, true));
    r->positionStream()->setDefaultValue(PropertyValue(p.position, true));
    r->scaleStream()->setDefaultValue(PropertyValue(p.scale, false));
    r->rotationStream()->setDefaultValue(PropertyValue(p.rotation));
    return r;
}

// The order matters. Paths are prepared first because applyEffect replaces their outlines, and the
// effector's own values must be read before it is applied.
void evaluate(PLEffector& effector, double seconds = 0)
{
    for (const std::shared_ptr<PLPath>& path : effector.paths()) {
        path->prepareForTime(at(seconds), 1.0f);
    }
    effector.prepareForTime(at(seconds));
    effector.applyEffect();
}

// The first point of every outline the last path holds.
std::vector<P> starts(const PLEffector& effector)
{
    // Taking front() relies on outlines that have at least one point, which holds for the lines
    // used here.
    std::vector<P> out;
    for (const auto& c : effector.paths().back()->pathCaches()) {
        out.push_back(c->points.front());
    }
    return out;
}

// The line begins at x = 1 rather than at the origin, so rotating or scaling about the origin
// moves its first point. The y value tells two such lines apart.
std::shared_ptr<PLPath> unitLine(double y = 0)
{
    return polyline({{1, y}, {2, y}}, false);
}

} // namespace

TEST(PLRepeatEffectorTest, CopyTable)
{
    struct Case {
        const char* what;
        Params params;
        std::vector<P> expected;
    };
    auto step = [](double copies, double offset, Vec2T<float> position, Vec2T<float> scale = {100, 100}) {
        Params p;
        p.copies = copies;
        p.offset = offset;
        p.position = position;
        p.scale = scale;
        return p;
    };
    // Order 2 lists the copies from the first upwards, so the unturned point (1, 0) comes before
    // the turned one (0, 1).
    Params turn;
    turn.copies = 2;
    turn.order = 2;
    turn.rotation = 90;
    // One step maps x to (x - 1) * 2: the start at 1 goes to 0, and 0 goes to -2. Using the anchor
    // as a fixed point would instead leave the start at 1.
    Params scaled = step(3, 0, {0, 0}, {200, 50});
    scaled.anchor = {1, 0};
    scaled.order = 2;
    // With order 0 the furthest copy is listed first: three copies 100 apart start at 1 + 200, 1 +
    // 100 and 1. An offset moves copy 0 by that many steps. A negative one uses the inverse step
    // for the later copies too, so offset -1 puts copy 0 at -99 and copy 1 at -199. Fractions of
    // copies and offset are cut off, not rounded.
    const Case cases[] = {
        {"three copies", step(3, 0, {100, 0}), {{201, 0}, {101, 0}, {1, 0}}},
        {"offset 1", step(3, 1, {100, 0}), {{301, 0}, {201, 0}, {101, 0}}},
        {"offset -1 runs backwards", step(2, -1, {100, 0}), {{-199, 0}, {-99, 0}}},
        {"singular step inverts to identity", step(2, -1, {100, 0}, {0, 0}), {{1, 0}, {1, 0}}},
        {"copies 2.9 make 2", step(2.9, 0, {10, 0}), {{11, 0}, {1, 0}}},
        {"offset 1.5 is 1", step(1, 1.5, {10, 0}), {{11, 0}}},
        {"no copies", step(0, 0, {10, 0}), {}},
        {"negative copies", step(-1, 0, {10, 0}), {}},
        {"rotation 90 about the origin", turn, {{1, 0}, {0, 1}}},
        {"moved by minus the anchor, then scaled", scaled, {{1, 0}, {0, 0}, {-2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<PLRepeatEffector> r = repeater(c.params);
        r->addPath(unitLine(), 0);
        evaluate(*r);
        expectPoints(starts(*r), c.expected, 1e-6);
    }
}

// Order 2 lists copy 0 of both paths, then copy 1. Order 1 is the exact reverse, in the paths as
// well as in the copies.
TEST(PLRepeatEffectorTest, CompositeOrderAndWhereTheCopiesGo)
{
    for (double order : {1.0, 2.0}) {
        SCOPED_TRACE(order);
        Params p;
        p.copies = 2;
        p.order = order;
        p.position = {100, 0};
        std::shared_ptr<PLRepeatEffector> r = repeater(p);
        std::shared_ptr<PLPath> a = unitLine(0);
        std::shared_ptr<PLPath> b = unitLine(5);
        r->setPaths({a, b});
        evaluate(*r);
        EXPECT_TRUE(a->pathCaches().empty()) << "the first path gives up its outlines";
        const std::vector<P> expected = order == 2 ? std::vector<P>{{1, 0}, {1, 5}, {101, 0}, {101, 5}}
                                                   : std::vector<P>{{101, 5}, {101, 0}, {1, 5}, {1, 0}};
        expectPoints(starts(*r), expected, 1e-9);
        // The last path holds the outlines of both, but each outline still points at the path it
        // came from. The first entry belongs to a in order 2 and to b in order 1.
        EXPECT_EQ(b->pathCaches()[0]->path, order == 2 ? a.get() : b.get()) << "copies keep their path";
    }
}

TEST(PLRepeatEffectorTest, OpacitiesAreLoadedButDoNotChangeTheCopies)
{
    Params p;
    p.copies = 2;
    p.position = {10, 0};
    std::shared_ptr<PLRepeatEffector> r = repeater(p);
    r->startOpacityStream()->setDefaultValue(PropertyValue(0.0));
    r->addPath(unitLine(), 0);
    evaluate(*r);
    // A start opacity of 0 is read from its stream, yet both copies are still made.
    EXPECT_EQ(r->startOpacity(), 0);
    EXPECT_EQ(r->endOpacity(), 1);
    EXPECT_EQ(r->paths()[0]->pathCaches().size(), 2u);
    EXPECT_EQ(r->transformGroup()->matchName(), "ADBE Vector Repeater Transform");
    EXPECT_EQ(r->rootStream()->stream("ADBE Vector Repeater Transform"), r->transformGroup());
}

TEST(PLRepeatEffectorTest, ConsecutiveEvaluationsDoNotCompound)
{
    // Position, rotation and scale all differ from the identity, so a step applied on top of the
    // previous frame's result would show in the points.
    Params p;
    p.copies = 3;
    p.position = {10, 0};
    p.rotation = 30;
    p.scale = {90, 90};
    std::shared_ptr<PLRepeatEffector> r = repeater(p);
    r->setPaths({PLPath::circle({0, 0}, 5), unitLine()});
    evaluate(*r);
    const auto first = outlines(*r->paths().back());
    // Two paths times three copies give 6 outlines. Repeating those 6 again, instead of the
    // restored originals, would give 18.
    ASSERT_EQ(first.size(), 6u);
    for (int frame = 1; frame < 4; ++frame) {
        evaluate(*r, frame / 30.0);
        EXPECT_EQ(outlines(*r->paths().back()), first) << "frame " << frame;
        EXPECT_TRUE(r->paths().front()->pathCaches().empty());
    }
    const std::shared_ptr<PLEffector> copy = r->copy();
    // The copy is evaluated without being given paths, so copy() has to supply them.
    evaluate(*copy);
    EXPECT_EQ(outlines(*copy->paths().back()).size(), 6u) << "a copy repeats the same way";
}

TEST(PLRepeatEffectorTest, AbsurdCountsAreCappedAndLogged)
{
    Params many;
    // This count is beyond the range of a 32-bit integer, so the limit has to hold for the number
    // as it comes from the stream.
    many.copies = 1e12;
    many.offset = -2e9;
    many.position = {1, 0};
    std::shared_ptr<PLRepeatEffector> r = repeater(many);
    r->addPath(unitLine(), 0);
    const std::string log = nqtest::captureLog([&] { evaluate(*r); });
    EXPECT_NE(log.find("copies"), std::string::npos) << log;
    ASSERT_EQ(r->paths()[0]->pathCaches().size(), size_t(PLRepeatEffector::kMaxCopies));
    // Composite order 0 lists copy 0 last: the offset of two billion steps is reached without stepping.
    EXPECT_NEAR(r->paths()[0]->pathCaches().back()->points[0].x, 1 - 2e9, 1e-3);

    Params huge;
    huge.copies = 50;
    // Each step scales by 1e28, so copy k is 1e28 to the power k times as large and exceeds even a
    // double long before copy 49. Copies with coordinates that are not finite are left out, which
    // is why fewer than 50 remain.
    huge.scale = {1e30f, 1e30f};
    std::shared_ptr<PLRepeatEffector> big = repeater(huge);
    big->addPath(unitLine(), 0);
    const std::string bigLog = nqtest::captureLog([&] { evaluate(*big); });
    EXPECT_NE(bigLog.find("finite"), std::string::npos) << bigLog;
    for (const auto& c : big->paths()[0]->pathCaches()) {
        for (const P& q : c->points) {
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
        }
    }
    EXPECT_LT(big->paths()[0]->pathCaches().size(), 50u);
}

TEST(PLRepeatEffectorTest, NestedRepeatersCapTheProductOfTheirCopies)
{
    Params p;
    p.copies = 1000;
    p.position = {1, 0};
    std::shared_ptr<PLPath> path = unitLine();
    std::vector<std::shared_ptr<PLRepeatEffector>> chain;
    for (int i = 0; i < 3; ++i) {
        chain.push_back(repeater(p));
        chain.back()->addPath(path, 0);
    }
    // The shared path is prepared once, ahead of the chain, and evaluate is not used: preparing it
    // between two repeaters would throw away the copies made so far, and the product would not
    // build up.
    path->prepareForTime(at(0), 1.0f);
    const std::string log = nqtest::captureLog([&] {
        for (const auto& r : chain) {
            r->prepareForTime(at(0));
            r->applyEffect();
        }
    });
    EXPECT_NE(log.find("above 100000 outlines"), std::string::npos) << log;
    EXPECT_EQ(path->pathCaches().size(), PLRepeatEffector::kMaxOutlines);
    // The cut keeps whole copies: the second repeater makes 100 copies of the first one's thousand, each a step
    // further, and the third one copy.
    double low = 1e300;
    double high = -1e300;
    for (const auto& c : path->pathCaches()) {
        low = std::min(low, c->points[0].x);
        high = std::max(high, c->points[0].x);
    }
    EXPECT_NEAR(high - low, 999 + 99, 1e-6);
}
