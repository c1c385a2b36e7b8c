/*
 * Pins down the value semantics of the variant type: conversion between numeric kinds, equality,
 * copying, and the JSON form with its reader. Conversions follow C++ integer rules, including
 * wrap-around, and equality never crosses kinds. Writing and reading are not exact inverses, since
 * the reader chooses the kind from both the type tag and the shape of the value. Text the reader
 * cannot use leaves the variant as it was, which the tests detect by starting from a known string.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "edit/include/NQJXVariant.h"

using namespace NQEdit;

TEST(EditVariant, NumericGettersConvertAcrossKinds)
{
    // A fractional value is truncated before it is judged as a bool, so 0.5 counts as false, in
    // line with the integer 0 below.
    EXPECT_FALSE(NQJXVariant(0.5f).getBool());
    EXPECT_EQ(NQJXVariant(0.5f).getInt(), 0);
    EXPECT_EQ(NQJXVariant(-1.7f).getInt(), -1);
    // The sign is extended to 64 bits before the value is taken as unsigned, so -1 becomes 2^64 -
    // 1.
    EXPECT_EQ(NQJXVariant(-1).getUInt64(), 18446744073709551615ull);
    EXPECT_EQ(NQJXVariant(-1).getInt64(), -1);
    // As an int the 32 set bits read as -1, but widening to 64 bits keeps the unsigned value,
    // because the stored kind decides how it is extended.
    EXPECT_EQ(NQJXVariant(4294967295u).getInt(), -1);
    EXPECT_EQ(NQJXVariant(4294967295u).getInt64(), 4294967295ll);
    EXPECT_DOUBLE_EQ(NQJXVariant(4294967295u).getDouble(), 4294967295.0);
    EXPECT_EQ(NQJXVariant(0x100000002ll).getInt(), 2) << "low 32 bits";
    EXPECT_EQ(NQJXVariant(18446744073709551615ull).getInt64(), -1);
    EXPECT_DOUBLE_EQ(NQJXVariant(18446744073709551615ull).getDouble(), 18446744073709551615.0);
    // 1e19 lies above the int64 maximum of about 9.22e18, so it must not pass through a signed
    // integer on the way.
    EXPECT_EQ(NQJXVariant(1e19).getUInt64(), 10000000000000000000ull);
    // Truncated toward zero to -3, then wrapped: 2^32 - 3 is 4294967293.
    EXPECT_EQ(NQJXVariant(-3.9).getUInt(), 4294967293u);
    EXPECT_TRUE(NQJXVariant(true).getBool());
    EXPECT_FLOAT_EQ(NQJXVariant(true).getFloat(), 1.0f);
    EXPECT_FLOAT_EQ(NQJXVariant(0.1).getFloat(), 0.1f);
    EXPECT_TRUE(NQJXVariant(2ll).isInteger());
    // A bool counts as a number but not as an integer.
    EXPECT_TRUE(NQJXVariant(false).isNumber());
    EXPECT_FALSE(NQJXVariant(false).isInteger());
    EXPECT_FALSE(NQJXVariant("x").isNumber());
}

TEST(EditVariant, EqualityUsesEachKindsTolerance)
{
    struct Case {
        const char* name;
        NQJXVariant a;
        NQJXVariant b;
        bool equal;
    };
    // Kinds are compared first, so 1 and 1u differ although their values match. Null equals
    // nothing, itself included. A colour with a negative red or green counts as no colour, and two
    // of those are equal whatever their other components hold. Strings compare by full length, so
    // a trailing zero byte makes a difference.
    const Case cases[] = {
        {"nulls", NQJXVariant(), NQJXVariant(), false},
        {"different kinds", NQJXVariant(1), NQJXVariant(1u), false},
        {"float within 1e-6", NQJXVariant(1.0f), NQJXVariant(1.0000005f), true},
        {"float beyond", NQJXVariant(1.0f), NQJXVariant(1.00001f), false},
        {"double beyond 1e-15", NQJXVariant(1.0), NQJXVariant(1.0 + 1e-14), false},
        {"no colours", NQJXVariant(NQJXColor{-1, 0, 0, 1}), NQJXVariant(NQJXColor{0.5f, -2, 0.3f, 0.2f}), true},
        {"colours within", NQJXVariant(NQJXColor{0, 0, 0, 1}), NQJXVariant(NQJXColor{0, 0, 0, 1.0000005f}), true},
        {"one no colour", NQJXVariant(NQJXColor{-1, 0, 0, 1}), NQJXVariant(NQJXColor{0, 0, 0, 1}), false},
        {"vec4 1e-6 apart", NQJXVariant(NQJXVec4{0, 0, 0, 0}), NQJXVariant(NQJXVec4{1e-6f, 1e-6f, 1e-6f, 1e-6f}),
            false},
        {"vec4 1e-7 apart", NQJXVariant(NQJXVec4{0, 0, 0, 0}), NQJXVariant(NQJXVec4{1e-7f, 1e-7f, 1e-7f, 1e-7f}), true},
        {"vec2", NQJXVariant(NQJXVec2{1, 2}), NQJXVariant(NQJXVec2{1, 2.0001f}), false},
        {"strings", NQJXVariant("ab"), NQJXVariant(std::string("ab")), true},
        {"string prefix", NQJXVariant("ab"), NQJXVariant(std::string("ab\0", 3)), false},
        {"affine", NQJXVariant(NQJXAffine{1, 2, 3, 4, 5, 6}), NQJXVariant(NQJXAffine{1, 2, 3, 4, 5, 6}), true},
        {"uint 32 bits", NQJXVariant(7u), NQJXVariant(7u), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // The two operators must stay exact opposites, also for null, where != is true.
        EXPECT_EQ(c.a != c.b, !c.equal) << c.name;
    }
    NQJXVariant null;
    EXPECT_TRUE(null != null);
}

TEST(EditVariant, CopiesAndSelfAssignmentKeepDeepValues)
{
    NQJXMat4 m{};
    // Sixteen different values make a short or misplaced copy visible in the last element.
    for (int k = 0; k < 16; ++k) {
        m.m[k] = static_cast<float>(k);
    }
    NQJXVariant matrix(m);
    NQJXVariant copy(matrix);
    NQJXVariant text("quote \" here");
    // Replaces a matrix with a string in the copy. The source must still hold its matrix, which
    // would fail if the two shared storage.
    copy = text;
    EXPECT_EQ(copy.getString(), "quote \" here");
    EXPECT_FLOAT_EQ(matrix.getMat4().m[15], 15.0f);
    // Assigning through the reference makes source and target one object. An operator that
    // released its storage before copying would lose the text.
    NQJXVariant& self = text;
    text = self;
    EXPECT_EQ(text.getString(), "quote \" here");
    const NQJXAffine a = NQJXVariant(NQJXAffine{1, 2, 3, 4, 5, 6}).getAffine();
    EXPECT_EQ(a.b, 2.0f);
    EXPECT_EQ(a.tx, 5.0f);
}

TEST(EditVariant, JsonTextGoldens)
{
    struct Case {
        NQJXVariant value;
        const char* json;
    };
    // A float is widened to double before printing, so 0.1f shows its extra digits while the
    // double 0.1 stays short. The largest uint64 is written through a signed value as -1. A string
    // stops at its first zero byte, so "ab", zero, "cd" is written as "ab" and does not survive a
    // round trip.
    const Case cases[] = {
        {NQJXVariant(5), R"({"type":8,"value":5})"},
        {NQJXVariant(0.1f), R"({"type":2,"value":0.10000000149011612})"},
        {NQJXVariant(0.1), R"({"type":4,"value":0.1})"},
        {NQJXVariant(NQJXVec2{1, 2}), R"({"type":256,"value":[1.0,2.0]})"},
        {NQJXVariant(true), R"({"type":1,"value":true})"},
        {NQJXVariant(), R"({"type":0,"value":null})"},
        {NQJXVariant(18446744073709551615ull), R"({"type":64,"value":-1})"},
        {NQJXVariant("a\"b"), R"({"type":128,"value":"a\"b"})"},
        {NQJXVariant(std::string("ab\0cd", 5)), R"({"type":128,"value":"ab"})"},
        {NQJXVariant(NQJXAffine{1, 2, 3, 4, 5, 6}), R"({"type":8192,"value":[1.0,2.0,3.0,4.0,5.0,6.0]})"},
        {NQJXVariant(NQJXColor{0, 0.5f, 1, 1}), R"({"type":4096,"value":[0.0,0.5,1.0,1.0]})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toJsonString(), c.json);
    }
}

TEST(EditVariant, JsonReaderRules)
{
    struct Case {
        const char* name;
        std::string text;
        int type; // the kind read; -1: unchanged
    };
    // A whole number under an integer tag becomes int64, and the other numbers here become float,
    // even under the bool or double tag. An array may be longer than needed, the rest being
    // ignored, but not shorter. The tag itself may be written 8.0 but not 8.5. Null and matrix
    // text can be written but not read back.
    const Case cases[] = {
        {"int as int64", R"({"type":8,"value":5})", NQJXVariant::TypeInt64},
        {"double as float", R"({"type":4,"value":0.1})", NQJXVariant::TypeFloat},
        {"bool tag with number", R"({"type":1,"value":1})", NQJXVariant::TypeFloat},
        {"integer tag with fraction", R"({"type":8,"value":5.0})", NQJXVariant::TypeFloat},
        {"bool", R"({"type":1,"value":false})", NQJXVariant::TypeBool},
        {"string", R"({"type":128,"value":"x"})", NQJXVariant::TypeString},
        {"vec2 from three", R"({"type":256,"value":[1,2,3]})", NQJXVariant::TypeVec2},
        {"vec2 from one", R"({"type":256,"value":[1]})", -1},
        {"affine", R"({"type":8192,"value":[1,2,3,4,5,6]})", NQJXVariant::TypeAffine},
        {"null text", R"({"type":0,"value":null})", -1},
        {"matrix text", NQJXVariant(NQJXMat4{}).toJsonString(), -1},
        {"trailing text", R"({"type":8,"value":5} x)", -1},
        {"whole type written as a double", R"({"type":8.0,"value":5})", NQJXVariant::TypeInt64},
        {"fraction type", R"({"type":8.5,"value":5})", -1},
        {"number tag with text", R"({"type":4,"value":"0.5"})", -1},
        {"vec2 tag with a text element", R"({"type":256,"value":[1,"2"]})", -1},
        {"no value", R"({"type":8})", -1},
        {"not an object", "[1,2]", -1},
        {"malformed", R"({"type":8,"value":)", -1},
        {"byte-order mark", "\xEF\xBB\xBF{\"type\":8,\"value\":3}", NQJXVariant::TypeInt64},
    };
    for (const Case& c : cases) {
        // Starting from a string makes an untouched variant easy to tell from one that was read.
        NQJXVariant v("before");
        v.setFromJsonString(c.text);
        if (c.type < 0) {
            EXPECT_TRUE(v.isString() && v.getString() == "before") << c.name;
        } else {
            EXPECT_EQ(v.type(), c.type) << c.name;
        }
    }
    NQJXVariant v;
    // An int comes back as int64, so comparing it with the original variant would fail on the kind
    // alone. The value is checked through the getter instead.
    v.setFromJsonString(NQJXVariant(5).toJsonString());
    EXPECT_TRUE(v.isInt64());
    EXPECT_FALSE(v.isInt());
    EXPECT_EQ(v.getInt64(), 5);
    v.setFromJsonString(R"({"type":256,"value":[1,2,3]})");
    EXPECT_EQ(v.getVec2().x, 1.0f);
    EXPECT_EQ(v.getVec2().y, 2.0f);
    v.setFromJsonString(NQJXVariant(0.1).toJsonString());
    // The double was read back as a float, so it equals 0.1f and not the variant it was written
    // from.
    EXPECT_EQ(v, NQJXVariant(0.1f));
    const NQJXVariant quoted("say \"hi\"");
    v.setFromJsonString(quoted.toJsonString());
    EXPECT_EQ(v, quoted);
    const NQJXVariant affine(NQJXAffine{1, 2, 3, 4, 5, 6});
    v.setFromJsonString(affine.toJsonString());
    EXPECT_EQ(v, affine);
}

TEST(EditVariant, NonFiniteNumbersAreWrittenAsZeroSoTheTextStaysReadable)
{
    struct Case {
        NQJXVariant value;
        const char* json;
    };
    // JSON has no form for NaN or infinity. In a vector just the bad component is replaced, so
    // infinity and 1 become 0.0 and 1.0.
    const Case cases[] = {
        {NQJXVariant(std::numeric_limits<float>::quiet_NaN()), R"({"type":2,"value":0.0})"},
        {NQJXVariant(std::numeric_limits<double>::infinity()), R"({"type":4,"value":0.0})"},
        {NQJXVariant(NQJXVec2{std::numeric_limits<float>::infinity(), 1.0f}), R"({"type":256,"value":[0.0,1.0]})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toJsonString(), c.json);
        NQJXVariant read("before");
        read.setFromJsonString(c.value.toJsonString());
        // The variant no longer being a string proves that the text was accepted.
        EXPECT_FALSE(read.isString()) << c.json << " must read back";
    }
}
