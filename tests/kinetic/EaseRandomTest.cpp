/*
 * Checks how easing modes, interpolator numbers and preset names map to each other, then the
 * ranges and the repeatability of the random draws. The easing tests compare literal interpolator
 * numbers, so renumbering the enum or reordering a table shows up here. The random tests either
 * draw often enough to expose a wrong bound or run a second engine with the same seed beside the
 * first. In such a replay both sides must make the same draws in the same order, because each draw
 * moves its engine on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "KineticTestSupport.h"
#include "edit/EaseManager.h"
#include "edit/RandomTool.h"

using NQVideoEngine::Tindra::EaseManager;
using NQVideoEngine::Tindra::RandomSeed;
using NQVideoEngine::Tindra::RandomTool;

namespace {

TEST(EaseManagerTest, ModeAndDirectionMapToInterpolators)
{
    // Plain ints hold the mode and the direction so that values outside both enums can be passed
    // through the casts below.
    struct Case {
        int mode;
        int type;
        int expected;
    };
    // An unknown mode or direction gives 1, the number that linear has. Mode 11 is the first index
    // past the eleven table entries. A bad direction overrides a valid mode: quadratic with type 3
    // gives 1 and none of its own numbers.
    const Case cases[] = {
        {EaseManager::EaseModeCubic, EaseManager::EaseTypeInOut, 7},
        {EaseManager::EaseModeBounce, EaseManager::EaseTypeIn, 29},
        {EaseManager::EaseModeBounce, EaseManager::EaseTypeOut, 30},
        {EaseManager::EaseModeQuadratic, EaseManager::EaseTypeOut, 3},
        {EaseManager::EaseModeElastic, EaseManager::EaseTypeInOut, 25},
        {EaseManager::EaseModeHold, EaseManager::EaseTypeIn, 0},
        {EaseManager::EaseModeLinear, EaseManager::EaseTypeOut, 1},
        {EaseManager::EaseModeQuadratic, 3, 1},
        {EaseManager::EaseModeCubic, -1, 1},
        {11, EaseManager::EaseTypeIn, 1},
        {-1, EaseManager::EaseTypeOut, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            EaseManager::Ease(static_cast<EaseManager::EaseMode>(c.mode), static_cast<EaseManager::EaseType>(c.type)),
            c.expected)
            << "mode " << c.mode << " type " << c.type;
    }
}

TEST(EaseManagerTest, TablesListEveryFamilyOnceAndSkipBackEases)
{
    ASSERT_EQ(EaseManager::kInEaseModes.size(), 11u);
    ASSERT_EQ(EaseManager::kOutEaseModes.size(), 11u);
    ASSERT_EQ(EaseManager::kInOutEaseModes.size(), 11u);
    std::set<int> seen;
    for (size_t m = 2; m < 11; ++m) {
        seen.insert(EaseManager::kInEaseModes[m]);
        seen.insert(EaseManager::kOutEaseModes[m]);
        seen.insert(EaseManager::kInOutEaseModes[m]);
        // In, out and in-out of a family are neighbours.
        EXPECT_EQ(EaseManager::kOutEaseModes[m], EaseManager::kInEaseModes[m] + 1) << m;
        EXPECT_EQ(EaseManager::kInOutEaseModes[m], EaseManager::kInEaseModes[m] + 2) << m;
    }
    // Nine families times three directions make 27. The set drops duplicates, so a smaller count
    // means that two entries share an interpolator.
    EXPECT_EQ(seen.size(), 27u);
    // Back eases do have numbers and names, such as 27 for "back ease out" in the next test, but
    // no family entry leads to them.
    for (int back = 26; back <= 28; ++back) {
        EXPECT_EQ(seen.count(back), 0u) << back;
    }
}

TEST(EaseManagerTest, PresetNamesRoundTripAndUnknownsFallBack)
{
    // The round trip also proves that the 32 names differ, since a shared name could lead back to
    // only one number.
    for (int type = 0; type < 32; ++type) {
        const auto t = static_cast<NQVideoEngine::Core::ProgressInterpolatorType>(type);
        EXPECT_EQ(EaseManager::PresetEaseByName(EaseManager::PresetEaseName(t)), t) << type;
    }
    struct Case {
        const char* name;
        int expected;
    };
    // Lookup ignores case but not spacing or punctuation: hyphens or a leading blank make a name
    // unknown, which gives 1.
    const Case byName[] = {
        {"back ease out", 27},
        {"BACK Ease oUT", 27},
        {"back-ease-out", 1},
        {"Bezier", 1},
        {"bezier", 1},
        {"", 1},
        {"hold", 0},
        {" hold", 1},
        {"BOUNCE INOUT", 31},
    };
    for (const Case& c : byName) {
        EXPECT_EQ(EaseManager::PresetEaseByName(c.name), c.expected) << c.name;
    }
    using PT = NQVideoEngine::Core::ProgressInterpolatorType;
    // 32 has a name but no round trip, because "bezier" looks up as 1. The loop above therefore
    // stops at 31.
    EXPECT_EQ(EaseManager::PresetEaseName(PT(32)), "bezier");
    EXPECT_EQ(EaseManager::PresetEaseName(PT(40)), "unknown");
    EXPECT_EQ(EaseManager::PresetEaseName(PT(-1)), "unknown");
    EXPECT_EQ(EaseManager::PresetEaseName(PT(19)), "circual inout");
}

TEST(RandomToolTest, IntegersStayInsideTheirClosedRange)
{
    EXPECT_EQ(RandomTool::RandomInt(5, 5), 5);
    std::set<int> seen;
    // With 19 possible values, 2000 draws make a missing end practically impossible, so the two
    // end checks below don't depend on luck.
    for (int i = 0; i < 2000; ++i) {
        const int v = RandomTool::RandomInt(1, 19);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 19);
        seen.insert(v);
    }
    // Both ends occur.
    EXPECT_EQ(seen.count(1), 1u);
    EXPECT_EQ(seen.count(19), 1u);
    // A reversed range draws from the same closed range.
    for (int i = 0; i < 200; ++i) {
        const int v = RandomTool::RandomInt(9, 3);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 9);
    }
}

TEST(RandomToolTest, RealsStayInsideTheirHalfOpenRange)
{
    RandomSeed seed;
    seed.engine.seed(7);
    for (int i = 0; i < 2000; ++i) {
        const float f = RandomTool::RandomFloat(seed, 2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LT(f, 3.0f);
        const float d = RandomTool::RandomDouble(seed, -1.0, 1.0);
        ASSERT_GE(d, -1.0f);
        ASSERT_LT(d, 1.0f);
        const float u = RandomTool::Random();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}

TEST(RandomToolTest, SeededDrawsFollowTheEngine)
{
    // The seeded forms take their bits from the engine: one 32-bit output per float, two (low first) per double.
    RandomSeed a;
    a.engine.seed(42);
    // The reference engine has to be called once for every output the tool consumes; one call too
    // few or too many shifts all later comparisons.
    std::mt19937 reference(42);
    const uint32_t u = reference();
    EXPECT_FLOAT_EQ(RandomTool::RandomFloat(a, 0.0f, 1.0f), static_cast<float>(u / 4294967296.0));
    const uint64_t low = reference();
    const uint64_t high = reference();
    // The first output fills the lower half of a 64-bit integer, which is then divided by 2^64.
    // With low = 0 and high = 2147483648 the result would be 0.5.
    const double expected = static_cast<double>(low + (high << 32)) / 18446744073709551616.0;
    const float d = RandomTool::RandomDouble(a, 0.0, 1.0);
    EXPECT_EQ(d, static_cast<float>(expected));
    // The result has single precision only.
    EXPECT_EQ(static_cast<double>(d), static_cast<double>(static_cast<float>(d)));

    RandomSeed b;
    b.engine.seed(42);
    RandomSeed c;
    c.engine.seed(42);
    // Each engine serves one side only, so the order in which the two arguments are evaluated has
    // no effect.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(RandomTool::RandomInt(b, 0, 1000), RandomTool::RandomInt(c, 0, 1000));
    }
}

TEST(RandomToolTest, SharedSeedMakesUnseededDrawsReproducible)
{
    std::vector<int> first;
    {
        // The inner braces end the shared seed before the replay and the fresh draws start.
        kinetictest::ScopedSeed seed(99);
        for (int i = 0; i < 10; ++i) {
            first.push_back(RandomTool::RandomInt(0, 1000000));
        }
    }
    RandomSeed replay;
    replay.engine.seed(99);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(first[static_cast<size_t>(i)], RandomTool::RandomInt(replay, 0, 1000000)) << i;
    }
    // Without the shared engine the draws come from the device again.
    std::set<int> fresh;
    for (int i = 0; i < 10; ++i) {
        fresh.insert(RandomTool::RandomInt(0, 1000000));
    }
    // Ten equal draws out of a million values are as good as impossible, so one repeated number
    // would mean that a fixed seed is still in use.
    EXPECT_GT(fresh.size(), 1u);
}

} // namespace
