/*
 * Splits a text layer into one layer per character and compares the drawn result with the
 * original. The fixture supplies a font library and a small scene, and addText() places a white,
 * strokeless text in a composition. The tests then run the exploder and check the returned pieces,
 * the composition's layer count and the enabled state of the source. Pictures are compared by
 * alpha, with a threshold that leaves out faint pixels.
 */
#include "edit/TextExploder.h"

#include "core/TimeUnit.h"
#include "properties/TextDocument.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "text/TextFontSource.h"
#include "text/TextSourceProvider.h"
#include "text/TextTestSupport.h"
#include "tree/CompTestUtil.h"
#include "tree/RenderTextLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using NQVideoEngine::Tindra::TextExploder;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 120;

// Pixels whose alpha differs by more than a threshold between two pictures of one size.
int differing(const drawtest::Picture& a, const drawtest::Picture& b, int threshold = 96)
{
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            // With the default of 96, alpha 255 against 150 counts as different, while 255 against
            // 160 does not, so slight shifts in edge smoothing are ignored. The loops use the size
            // of a, so b must not be smaller.
            if (std::abs(a.alpha(x, y) - b.alpha(x, y)) > threshold) {
                ++count;
            }
        }
    }
    return count;
}

// Counts the pixels that are clearly covered, using the same limit of 96 as the comparison above.
int inked(const drawtest::Picture& p)
{
    int count = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            count += p.alpha(x, y) > 96 ? 1 : 0;
        }
    }
    return count;
}

class TextExplodeTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        nqtest::GLTest::SetUp();
        fonts.reset(new TextFontLibrary(ft.library));
        // The folder is allowed before the files are registered from it; the registrations below
        // are asserted, since the drawings depend on both fonts.
        fonts->allowFolder("/usr/share/fonts/truetype");
        ASSERT_TRUE(fonts->registerFile(nqtext::kDejaVuSans));
        ASSERT_TRUE(fonts->registerFile(nqtext::kWqyMicroHei));
        fonts->setDefaultFile(nqtext::kDejaVuSans);
        scene.reset(new comptest::Template(kWidth, kHeight));
    }
    void TearDown() override
    {
        // The scene goes first because its text layers were given a raw pointer to the font
        // library.
        scene.reset();
        fonts.reset();
    }

    RenderTextLayer* addText(RenderComp& comp, const std::string& text, const char* font)
    {
        TextDocument d;
        d.strokeStyleAll = false;
        d.styledText.setPlainText(text);
        PerCharStyle& s = d.styledText.defaultStyle;
        s.fontFile = font;
        s.strokeWidth = 0;
        s.fontSize = 48;
        s.fillColor = 0xFFFFFFFF;
        // The flags name the style fields that have been set above, including a stroke width of 0.
        s.presenceFlags = PerCharStyle::kSize | PerCharStyle::kFillColor | PerCharStyle::kStrokeWidth
            | PerCharStyle::kApplyFill | PerCharStyle::kFontFile;
        RenderTextLayer* layer = comp.addText(d);
        layer->provider()->setFontSource(fonts.get());
        return layer;
    }

    // Declared before the font library, which is built on its handle, so it is also destroyed
    // after it.
    nqtext::FreeTypeLibrary ft;
    std::unique_ptr<TextFontLibrary> fonts;
    std::unique_ptr<comptest::Template> scene;
};

} // namespace

// The pieces must look like the source when drawn together, and each must hold one character when
// drawn alone.
TEST_F(TextExplodeTest, OnePiecePerCharacterDrawnWhereItStoodAndTheSourceDisabled)
{
    const struct {
        const char* text;
        const char* font;
        // Characters are counted, not bytes: in UTF-8 the first text takes 1 + 2 + 3 + 1 = 7 bytes
        // and gives four pieces, the second 3 + 3 + 1 = 7 bytes and gives three.
        std::vector<std::string> pieces;
    } cases[] = {
        {"Aé€x", nqtext::kDejaVuSans, {"A", "é", "€", "x"}},
        {"中文b", nqtext::kWqyMicroHei, {"中", "文", "b"}},
    };
    for (const auto& c : cases) {
        // A new scene for each case, so the composition holds just the source and the count
        // afterwards is 1 plus the pieces, 5 for the first text.
        scene.reset(new comptest::Template(kWidth, kHeight));
        RenderComp& comp = scene->main();
        RenderTextLayer* source = addText(comp, c.text, c.font);
        const drawtest::Picture before = scene->draw(0);
        // Guards the comparison below, which two blank pictures would otherwise satisfy.
        ASSERT_GT(inked(before), 100) << c.text;

        TextExploder exploder;
        std::vector<RenderTextLayer*> out;
        ASSERT_TRUE(exploder.explode(source, &comp, 0, out)) << c.text;
        EXPECT_FALSE(source->enabled()) << c.text;
        ASSERT_EQ(out.size(), c.pieces.size()) << c.text;
        EXPECT_EQ(comp.layerCount(), 1 + c.pieces.size()) << c.text;
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_NE(out[i], nullptr);
            EXPECT_NE(out[i], source);
            EXPECT_EQ(out[i]->parentComp(), &comp);
            EXPECT_EQ(out[i]->textDocument()->styledText.plainText(), c.pieces[i]) << c.text << " piece " << i;
            EXPECT_TRUE(out[i]->enabled());
            EXPECT_TRUE(out[i]->is3D());
            EXPECT_NE(out[i]->layerID(), source->layerID());
            EXPECT_EQ(comp.LayerManager::layer(out[i]->layerID()), out[i]) << "each piece is found by its own id";
        }
        EXPECT_EQ(comp.LayerManager::layer(source->layerID()), source);

        // The pieces together draw the text as the source drew it.
        const drawtest::Picture after = scene->draw(0);
        // Fewer than a twentieth of the inked pixels may differ: with 2000 inked, at most 99. The
        // source is disabled by now, so this picture comes from the pieces alone.
        EXPECT_LT(differing(before, after), inked(before) / 20) << c.text;

        // Each piece alone draws one character, left to right in layout order.
        std::vector<int> lefts;
        for (RenderTextLayer* piece : out) {
            for (RenderTextLayer* other : out) {
                other->setEnabled(other == piece);
            }
            const drawtest::Picture alone = scene->draw(0);
            // Starts at the right edge, so a piece that draws nothing would report kWidth; the ink
            // check below catches that case separately.
            int left = kWidth;
            for (int y = 0; y < alone.height; ++y) {
                for (int x = 0; x < alone.width; ++x) {
                    if (alone.alpha(x, y) > 96) {
                        left = std::min(left, x);
                    }
                }
            }
            EXPECT_GT(inked(alone), 10) << c.text;
            EXPECT_LT(inked(alone), inked(before)) << c.text;
            lefts.push_back(left);
        }
        EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end())) << c.text;
    }
}

// Having nothing to split still counts as success: explode() returns true, adds no layers and
// disables the source.
TEST_F(TextExplodeTest, EmptyTextAndOtherModesMakeNoPiecesButDisableTheSource)
{
    const struct {
        const char* text;
        int mode;
    } cases[] = {{"", 0}, {"abc", 1}, {"abc", -3}};
    for (const auto& c : cases) {
        RenderComp& comp = scene->main();
        RenderTextLayer* source = addText(comp, c.text, nqtext::kDejaVuSans);
        // Taken after the source is added, because the cases share one scene and its layer count
        // grows from case to case.
        const size_t layers = comp.layerCount();
        TextExploder exploder;
        exploder.mode = c.mode;
        RenderTextLayer* earlier = source;
        // The list starts with an entry, so clearing or overwriting it would show even when no
        // piece is made.
        std::vector<RenderTextLayer*> out{earlier};
        EXPECT_TRUE(exploder.explode(source, &comp, 0, out)) << c.text << " " << c.mode;
        EXPECT_EQ(out, std::vector<RenderTextLayer*>{earlier}) << "out is only appended to";
        EXPECT_FALSE(source->enabled());
        EXPECT_EQ(comp.layerCount(), layers);
    }
}

// A refusal must leave the output list, both compositions and the enabled state of both layers as
// they were.
TEST_F(TextExplodeTest, ALayerOfAnotherCompositionIsRefusedUnchanged)
{
    RenderComp& comp = scene->main();
    RenderAVLayer* holder = nullptr;
    RenderComp* other = scene->nested(100, 100, &holder, 50, 50);
    RenderTextLayer* foreign = addText(*other, "abc", nqtext::kDejaVuSans);
    RenderTextLayer* own = addText(comp, "abc", nqtext::kDejaVuSans);
    const size_t mainLayers = comp.layerCount();
    const size_t otherLayers = other->layerCount();

    TextExploder exploder;
    std::vector<RenderTextLayer*> out;
    EXPECT_FALSE(exploder.validate(foreign, &comp, 0));
    EXPECT_TRUE(exploder.validate(own, &comp, 0));
    // The log is captured around all three refused calls: a layer from another composition, no
    // layer, and no composition.
    const std::string log = nqtest::captureLog([&] {
        EXPECT_FALSE(exploder.explode(foreign, &comp, 0, out));
        EXPECT_FALSE(exploder.explode(nullptr, &comp, 0, out));
        EXPECT_FALSE(exploder.explode(own, nullptr, 0, out));
    });
    EXPECT_NE(log.find("not a layer of the composition"), std::string::npos) << log;
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(foreign->enabled());
    EXPECT_TRUE(own->enabled());
    EXPECT_EQ(comp.layerCount(), mainLayers);
    EXPECT_EQ(other->layerCount(), otherLayers);
}
