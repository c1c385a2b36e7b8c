/*
 * Checks that a fresh text record reports no change and that each setter stores its value and
 * raises its own flag and no other. The helper flags() gathers all flags into one vector, and the
 * table in the second test refers to them by position, so both must keep the same order.
 */
#include "text/UserTextData.h"

#include <gtest/gtest.h>

#include <functional>

using NQVideoEngine::Core::ColorF;
using NQVideoEngine::Core::UserTextData;

namespace {
// The changed flags in declaration order.
std::vector<bool> flags(const UserTextData& d)
{
    // The position is the index used by the case table: 0 is the content, 5 the font size, 11 the
    // scaled line space. A new flag also changes the length 12 expected in both tests.
    return {d.contentChanged(), d.fontFileChanged(), d.fontFamilyChanged(), d.fillColorChanged(), d.strokeColorChanged(),
        d.fontSizeChanged(), d.strokeWidthChanged(), d.strokeStyleChanged(), d.adaptChanged(), d.truncateChanged(),
        d.lineSpaceChanged(), d.lineSpaceOfScaleChanged()};
}
} // namespace

TEST(UserTextDataTest, DefaultRecordChangesNothing)
{
    const UserTextData d;
    EXPECT_EQ(flags(d), std::vector<bool>(12, false));
    EXPECT_TRUE(d.getContent().empty() && d.getFontFile().empty() && d.getFontFamily().empty());
    EXPECT_EQ(d.getFillColor(), ColorF(0, 0, 0, 0));
    EXPECT_EQ(d.getStrokeColor(), ColorF(0, 0, 0, 0));
    EXPECT_EQ(d.getFontSize(), 0);
    EXPECT_EQ(d.getStrokeWidth(), 0);
    EXPECT_FALSE(d.strokeOverFill());
    // Some defaults are not zero, so a value of 0 does not mean unset here; only the flag tells
    // whether a caller chose it.
    EXPECT_EQ(d.adapt(), -1);
    EXPECT_EQ(d.truncate(), 1);
    EXPECT_EQ(d.lineSpace(), 0);
    EXPECT_EQ(d.lineSpaceOfScale(), 1.2f);
}

TEST(UserTextDataTest, EachSetterSetsItsValueAndOnlyItsFlag)
{
    struct Case {
        size_t flag;
        std::function<void(UserTextData&)> set;
        std::function<bool(const UserTextData&)> check;
    };
    // Each value differs from the default, otherwise the check could pass without the setter
    // storing anything; that is why adapt and truncate are set to 0. The content case also covers
    // line ends: "\r\n" becomes a single "\n", and so does a lone "\r".
    const Case cases[] = {
        {0, [](UserTextData& d) { d.setContent("a\r\nb\rc\n"); },
            [](const UserTextData& d) { return d.getContent() == "a\nb\nc\n"; }},
        {1, [](UserTextData& d) { d.setFontFile("/f.ttf"); },
            [](const UserTextData& d) { return d.getFontFile() == "/f.ttf"; }},
        {2, [](UserTextData& d) { d.setFontFamily("Sans"); },
            [](const UserTextData& d) { return d.getFontFamily() == "Sans"; }},
        {3, [](UserTextData& d) { d.setFillColor(ColorF(1, 0, 0, 1)); },
            [](const UserTextData& d) { return d.getFillColor() == ColorF(1, 0, 0, 1); }},
        {4, [](UserTextData& d) { d.setStrokeColor(ColorF(0, 1, 0, 1)); },
            [](const UserTextData& d) { return d.getStrokeColor() == ColorF(0, 1, 0, 1); }},
        {5, [](UserTextData& d) { d.setFontSize(36); }, [](const UserTextData& d) { return d.getFontSize() == 36; }},
        {6, [](UserTextData& d) { d.setStrokeWidth(2.5f); },
            [](const UserTextData& d) { return d.getStrokeWidth() == 2.5f; }},
        {7, [](UserTextData& d) { d.setStrokeOverFill(true); }, [](const UserTextData& d) { return d.strokeOverFill(); }},
        {8, [](UserTextData& d) { d.setAdapt(0); }, [](const UserTextData& d) { return d.adapt() == 0; }},
        {9, [](UserTextData& d) { d.setTruncate(0); }, [](const UserTextData& d) { return d.truncate() == 0; }},
        {10, [](UserTextData& d) { d.setLineSpace(40); }, [](const UserTextData& d) { return d.lineSpace() == 40; }},
        {11, [](UserTextData& d) { d.setLineSpaceOfScale(1.5f); },
            [](const UserTextData& d) { return d.lineSpaceOfScale() == 1.5f; }},
    };
    for (const Case& c : cases) {
        // A new record each time, since flags raised by an earlier case would break the comparison
        // of the whole vector.
        UserTextData d;
        c.set(d);
        EXPECT_TRUE(c.check(d)) << c.flag;
        std::vector<bool> expected(12, false);
        expected[c.flag] = true;
        EXPECT_EQ(flags(d), expected) << c.flag;
    }
}
