/*
 * Pins the numeric results of the TypeConverter functions and of its shape blend table, so a
 * renumbered mode or a shifted entry fails here. The transfer, layer style and text tests hand a
 * converter and its listed pairs to expectTable, which also probes unlisted and out-of-range
 * inputs. The shape modes are an array, so that test indexes it directly, while mask modes and
 * layer type bits are checked case by case. The tests share no state and can run in any order.
 */
#include "tree/TypeConverter.h"
#include "tree/BlendModes.h"

#include <polyclipping/clipper.hpp>

#include <gtest/gtest.h>

#include <map>

using namespace NQVideoEngine::Core;

namespace {

// Checks every input of the range against the listed outputs (0 where a value is not listed) and the
// inputs just outside it against 0.
void expectTable(int (*convert)(int), int first, int last, const std::map<int, int>& listed, const char* what)
{
    // The margin of three catches an off-by-one at either end: for 0 to 37 the loop runs from -3
    // to 40.
    for (int mode = first - 3; mode <= last + 3; ++mode) {
        const auto it = listed.find(mode);
        const int expected = (mode >= first && mode <= last && it != listed.end()) ? it->second : BlendNormal;
        EXPECT_EQ(convert(mode), expected) << what << " " << mode;
    }
    // Values far outside the range catch a converter that indexes a table without checking its
    // bounds.
    EXPECT_EQ(convert(-1000000), 0) << what;
    EXPECT_EQ(convert(1000000), 0) << what;
}

} // namespace

TEST(TypeConverterTest, TransferModes)
{
    expectTable(TypeConverter::ConvertTransferToBlendMode, 0, 37,
        {{4, 5}, {5, 3}, {6, 10}, {7, 11}, {8, 12}, {9, 13}, {10, 2}, {11, 1}, {13, 25}, {14, 26}, {15, 27}, {16, 28},
            {24, 11}, {25, 9}, {26, 7}, {27, 14}, {28, 15}, {29, 16}, {30, 17}, {31, 18}, {32, 19}, {33, 20}, {34, 21},
            {37, 6}},
        "transfer");
}

TEST(TypeConverterTest, LayerStyleModes)
{
    // The numbering is close to the text one but not interchangeable: 6 gives 15 and 7 gives 17
    // here, while text modes give 17 and 15.
    expectTable(TypeConverter::ConvertLayerStyleBlendMode, 4, 32,
        {{4, 2}, {5, 3}, {6, 15}, {7, 17}, {10, 1}, {11, 10}, {12, 14}, {13, 16}, {16, 11}, {17, 12}, {18, 13},
            {19, 19}, {20, 18}, {21, 20}, {22, 21}, {24, 7}, {25, 9}, {27, 25}, {28, 26}, {29, 27}, {30, 28}, {32, 6}},
        "layer style");
}

TEST(TypeConverterTest, TextModes)
{
    expectTable(TypeConverter::ConvertTextBlendMode, 4, 29,
        {{4, 2}, {5, 3}, {6, 17}, {7, 15}, {9, 5}, {10, 1}, {11, 10}, {12, 16}, {13, 14}, {15, 11}, {16, 12}, {17, 13},
            {18, 18}, {19, 19}, {20, 20}, {21, 21}, {23, 7}, {24, 9}, {26, 25}, {27, 26}, {28, 27}, {29, 28}},
        "text");
}

TEST(TypeConverterTest, ShapeModes)
{
    const std::map<int, int> listed
        = {{3, 2}, {4, 3}, {5, 15}, {6, 17}, {9, 1}, {10, 10}, {11, 14}, {12, 16}, {15, 11}, {16, 12}, {17, 13},
            {18, 18}, {19, 19}, {20, 20}, {21, 21}, {23, 7}, {24, 9}, {26, 25}, {27, 26}, {28, 27}, {29, 28}};
    // An assertion that ends the test, because the loop below and the listed keys both rely on
    // this length.
    ASSERT_EQ(TypeConverter::AE_Shape_Blend_Modes_Count, 30);
    for (int i = 0; i < TypeConverter::AE_Shape_Blend_Modes_Count; ++i) {
        const auto it = listed.find(i);
        EXPECT_EQ(TypeConverter::AE_Shape_Blend_Modes[i], it == listed.end() ? 0 : it->second) << i;
    }
}

TEST(TypeConverterTest, MaskModesUseClipperNumbering)
{
    // Inputs with no operation of their own, including -1 and 7 on either side of the range, fall
    // back to union.
    const std::pair<int, ClipperLib::ClipType> cases[] = {
        {-1, ClipperLib::ctUnion},
        {0, ClipperLib::ctUnion},
        {1, ClipperLib::ctUnion},
        {2, ClipperLib::ctDifference},
        {3, ClipperLib::ctIntersection},
        {4, ClipperLib::ctUnion},
        {5, ClipperLib::ctIntersection},
        {6, ClipperLib::ctXor},
        {7, ClipperLib::ctUnion},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypeConverter::ConvertMaskModeToClipType(c.first), static_cast<int>(c.second)) << c.first;
    }
}

TEST(TypeConverterTest, LayerTypeBitsToKindAndFlags)
{
    struct Case {
        LayerType bits;
        int kind;
        int flags;
    };
    // Flags add up while the kind is replaced: 0x10006 holds 0x2 (kind 1), 0x4 (kind 2, flag
    // 0x2000) and 0x10000 (flag 0x800), which gives kind 2 and flags 0x2800.
    const Case cases[] = {
        {0x0, 0, 0},
        {0x1, 0, 0},
        {0x2, 1, 0},
        {0x3, 1, 0},
        {0x4, 2, 0x2000},
        {0x9, 3, 0x80}, // text layers also carry the footage bit
        {0x18, 4, 0x80}, // later tests win the kind
        {0x10006, 2, 0x2800},
        {0x100, 0, 0x40000},
        {0x200, 0, 0x200},
        {0x400, 0, 0x10000},
        {0x800, 0, 0x2},
        {0x20001, 0, 0x80},
        {0x1000 | 0x4000 | 0x8000 | 0x40 | 0x20, 0, 0}, // bits that are not read
        {0x3FFFF, 4, 0x2000 | 0x80 | 0x40000 | 0x200 | 0x10000 | 0x2 | 0x800},
    };
    for (const Case& c : cases) {
        // No case expects -7, so an output the converter leaves unwritten fails the comparison.
        int kind = -7;
        int flags = -7;
        TypeConverter::ConvertLayerTypeToObjTypeAndFlags(c.bits, kind, flags);
        EXPECT_EQ(kind, c.kind) << std::hex << c.bits;
        EXPECT_EQ(flags, c.flags) << std::hex << c.bits;
    }
}
