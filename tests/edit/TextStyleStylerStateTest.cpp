/*
 * Runs NQApplyTextStylerState through a table of starting places, pending state bits and an
 * optional bubble layer, then checks where the style effect ended up. The fixture lends one effect
 * to two text layers of the same comp, so a case can begin with it on either layer or on neither.
 * Each pass resets the layers, sets up the row, applies the state once and reads back both effect
 * lists and the enabled flag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/TimeUnit.h"
#include "edit/NQTextTrackStyles.h"
#include "effects/blur/StyleEffect.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderComp.h"
#include "tree/RenderTextLayer.h"

using namespace NQEdit;
using namespace NQVideoEngine::Core;

namespace {

class TextStyleStylerStateTest : public testing::Test {
protected:
    TextStyleStylerStateTest()
    {
        for (RenderTextLayer** layer : {&track, &bubble}) {
            *layer = new RenderTextLayer(&comp);
            (*layer)->setLayerDuration(TimeUnit(5.0, 30.0));
            comp.addLayer(*layer, false, LayerGroupContent);
        }
        styler = std::make_unique<StyleEffect>(track);
    }
    ~TextStyleStylerStateTest() override
    {
        // The layers list the effect by raw pointer while the unique_ptr owns it. Members die in
        // reverse order, styler before comp, so the lists must drop it here; false leaves the
        // effect alive.
        track->removeEffect(styler.get(), false);
        bubble->removeEffect(styler.get(), false);
    }
    // Counts entries instead of searching for one, so an effect attached twice gives 2 and fails.
    static int count(RenderLayer* layer, RenderEffect* effect)
    {
        const auto& list = layer->effects();
        return static_cast<int>(std::count(list.begin(), list.end(), effect));
    }
    static bool last(RenderLayer* layer, RenderEffect* effect)
    {
        // back() on an empty vector is undefined, so the empty test comes first.
        return !layer->effects().empty() && layer->effects().back() == effect;
    }

    RenderComp comp{nullptr, 100, 100, 300, "comp"};
    RenderTextLayer* track = nullptr;
    RenderTextLayer* bubble = nullptr;
    std::unique_ptr<StyleEffect> styler;
};

} // namespace

TEST_F(TextStyleStylerStateTest, StateMovesTheEffect)
{
    enum Place { None, Track, Bubble };
    const struct {
        const char* label;
        Place before;
        bool enabledBefore;
        int state;
        bool withBubble;
        Place after;
        bool enabledAfter;
    } cases[] = {
        {"attach to the track layer", None, false, NQTextStylerAttach, false, Track, true},
        {"attach again keeps one entry", Track, true, NQTextStylerAttach, false, Track, true},
        {"attach goes to the bubble's text layer", Track, false, NQTextStylerAttach, true, Bubble, true},
        {"attach with a new bubble", Track, false, NQTextStylerAttach | NQTextStylerBubble, true, Bubble, true},
        {"detach from the track layer", Track, true, NQTextStylerDetach, false, None, false},
        {"detach from the bubble", Bubble, true, NQTextStylerDetach, true, None, false},
        {"attach wins over detach", None, false, NQTextStylerAttach | NQTextStylerDetach, false, Track, true},
        {"bubble moves an enabled effect", Track, true, NQTextStylerBubble, true, Bubble, true},
        {"bubble leaves a disabled effect", Track, false, NQTextStylerBubble, true, Track, false},
        {"bubble without a bubble layer keeps the look", Track, true, NQTextStylerBubble, false, Track, true},
        {"no state", Track, false, 0, true, Track, false},
    };
    for (const auto& c : cases) {
        // The previous row may have left the effect on either layer.
        track->removeEffect(styler.get(), false);
        bubble->removeEffect(styler.get(), false);
        // Another effect first: an attached styler goes after it.
        auto* other = new StyleEffect(track);
        track->addEffect(other);
        if (c.before == Track) {
            track->addEffect(styler.get());
        } else if (c.before == Bubble) {
            bubble->addEffect(styler.get());
        }
        // Set after addEffect, so the row alone decides the starting flag.
        styler->rootStream()->setEnable(c.enabledBefore);

        // The call clears the state through its argument, and the row is const, so it works on a
        // copy.
        int state = c.state;
        NQApplyTextStylerState(state, styler.get(), track, c.withBubble ? bubble : nullptr);

        EXPECT_EQ(state, 0) << c.label;
        // Both layers are counted because a move must also leave the old one: from Track to Bubble
        // the counts go from 1 and 0 to 0 and 1.
        EXPECT_EQ(count(track, styler.get()), c.after == Track ? 1 : 0) << c.label;
        EXPECT_EQ(count(bubble, styler.get()), c.after == Bubble ? 1 : 0) << c.label;
        if (c.after == Track) {
            EXPECT_TRUE(last(track, styler.get())) << c.label;
        } else if (c.after == Bubble) {
            EXPECT_TRUE(last(bubble, styler.get())) << c.label;
            EXPECT_EQ(styler->parent(), bubble) << c.label;
        }
        EXPECT_EQ(styler->rootStream()->enabled(), c.enabledAfter) << c.label;
        EXPECT_EQ(count(track, other), 1) << c.label;
        // Without this the next row would start with a leftover effect on the track.
        track->removeEffect(other, true);
    }
}
