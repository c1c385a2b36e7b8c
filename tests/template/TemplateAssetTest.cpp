/*
 * Passes asset records through TemplateAsset::loadFromJson and checks the public fields
 * afterwards. Loading works on top of what the object already holds, so a member that is missing
 * or of the wrong type leaves its field as it was. The tests rely on this by loading into one
 * object several times. Fields no record has set are expected to be 0, false or empty.
 */
#include "template/TemplateAsset.h"

#include "TemplateTestUtil.h"

#include <gtest/gtest.h>

using nqtest::q;
using NQVideoEngine::Core::TemplateAsset;

TEST(TemplateAssetTest, ReadsAnAssetRecord)
{
    TemplateAsset asset;
    asset.loadFromJson(q("{'key': 'a1', 'type': 1, 'size': [1280, 720], 'fps': 25, 'name': 'v.mp4',"
                         " 'ui_key': 'photo', 'num': 3, 'preset': ['p1.png', 7, 'p2.png'], 'other': 1}"));
    EXPECT_EQ(asset.key, "a1");
    EXPECT_EQ(asset.uiKey, "photo");
    EXPECT_EQ(asset.name, "v.mp4");
    EXPECT_EQ(asset.type, 1);
    EXPECT_EQ(asset.width, 1280);
    EXPECT_EQ(asset.height, 720);
    EXPECT_EQ(asset.fps, 25);
    EXPECT_EQ(asset.num, 3);
    // The 7 in the middle is dropped and the strings around it keep their order, so one bad entry
    // does not cost the whole list.
    EXPECT_EQ(asset.preset, (std::vector<std::string>{"p1.png", "p2.png"}));
    EXPECT_FALSE(asset.hasUi);
    EXPECT_FALSE(asset.audio);
    EXPECT_TRUE(asset.assetJson.empty());
}

TEST(TemplateAssetTest, ReadsTheUiObject)
{
    struct Case {
        const char* json;
        bool hasUi;
        bool audio;
        int uiType;
    };
    // An object under 'ui' is enough to set hasUi, and audio is then on unless a number says
    // otherwise: 0 and -1 turn it off, 0.5 keeps it on. A string is ignored, so 'yes' leaves audio
    // on and the type '2' leaves uiType 0.
    const Case cases[] = {
        {"{'ui': {}}", true, true, 0},
        {"{'ui': {'audio': 0}}", true, false, 0},
        {"{'ui': {'audio': -1, 'type': 4}}", true, false, 4},
        {"{'ui': {'audio': 0.5}}", true, true, 0},
        {"{'ui': {'audio': true}}", true, true, 0},
        {"{'ui': {'audio': 'yes', 'type': '2'}}", true, true, 0},
        {"{'ui': []}", false, false, 0},
        {"{'ui': 1}", false, false, 0},
    };
    for (const Case& c : cases) {
        TemplateAsset asset;
        asset.loadFromJson(q(c.json));
        EXPECT_EQ(asset.hasUi, c.hasUi) << c.json;
        EXPECT_EQ(asset.audio, c.audio) << c.json;
        EXPECT_EQ(asset.uiType, c.uiType) << c.json;
    }
}

TEST(TemplateAssetTest, SkipsMembersOfTheWrongTypeAndKeepsTheRecordOnBadText)
{
    TemplateAsset asset;
    asset.key = "old";
    asset.width = 5;
    asset.height = 6;
    asset.preset = {"kept"};
    // Two of these texts hold a readable key before the point where they go wrong, the unclosed
    // object and the one followed by x. The key must stay "old" for them too, so no member may be
    // applied before the whole text has parsed.
    const char* unchanged[] = {"", "not json", "[1, 2]", "{}", "{'key': 'a'", "\"text\"", "{'key': 'a'} x"};
    for (const char* text : unchanged) {
        asset.loadFromJson(q(text));
        EXPECT_EQ(asset.key, "old") << text;
    }
    // Each member here has the wrong type or length. The size has one number where two are needed,
    // so the width stays 5 and does not become 640.
    asset.loadFromJson(q("{'type': '1', 'size': [640], 'fps': '25', 'key': 5, 'num': 1.5, 'preset': 'x'}"));
    EXPECT_EQ(asset.type, 0);
    EXPECT_EQ(asset.width, 5);
    EXPECT_EQ(asset.height, 6);
    EXPECT_EQ(asset.fps, 0);
    EXPECT_EQ(asset.key, "old");
    EXPECT_EQ(asset.num, 0);
    // Repeated keys apply in order; presets are appended.
    asset.loadFromJson(q("{'key': 'a', 'key': 'b', 'preset': ['p'], 'preset': ['r'], 'size': [1, 2.5]}"));
    EXPECT_EQ(asset.key, "b");
    EXPECT_EQ(asset.preset, (std::vector<std::string>{"kept", "p", "r"}));
    // A size is taken as a pair or not at all: the 2.5 is no integer, so the valid 1 before it is
    // not stored either.
    EXPECT_EQ(asset.width, 5);
}

TEST(TemplateAssetTest, SkipsAByteOrderMark)
{
    TemplateAsset plain;
    TemplateAsset marked;
    const std::string json = q("{'key': 'k', 'type': 3, 'name': 'comp'}");
    plain.loadFromJson(json);
    // The three bytes are the UTF-8 byte order mark, which some editors put before the text and
    // which is no part of JSON.
    marked.loadFromJson("\xEF\xBB\xBF" + json);
    EXPECT_EQ(marked.key, plain.key);
    EXPECT_EQ(marked.type, 3);
    EXPECT_EQ(marked.name, "comp");
}

TEST(TemplateAssetTest, CopiesDeeply)
{
    TemplateAsset a;
    a.loadFromJson(q("{'key': 'k', 'preset': ['p']}"));
    // Both the list and the key of the copy are changed below, and the source must show neither
    // change.
    TemplateAsset b = a;
    b.preset.push_back("q");
    b.key = "other";
    EXPECT_EQ(a.preset.size(), 1u);
    EXPECT_EQ(a.key, "k");
}
