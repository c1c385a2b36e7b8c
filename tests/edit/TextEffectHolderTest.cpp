/*
 * Drives the text effect holder of a text track through its life: setting and removing a bubble,
 * adding, ordering and deleting text animations, saving, loading, cloning and drawing. The Edit
 * fixture builds a small edit with one text track, and the tests then work either on the track,
 * which passes changes on to its holder, or on the holder directly. Changes to the bubble answer
 * queries at once but reach the render sources only when a frame is prepared, so the tests call
 * step() or draw() between a change and the checks on rendered state. Removed animations are
 * destroyed later still, during a draw. Resources are package folders written by the support
 * helpers, with extra JSON members passed in as text.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "core/TimeUnit.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQJXPackage.h"
#include "edit/NQTextAnimationEffectImpl.h"
#include "edit/NQTextEffectInternal.h"
#include "edit/NQTextTrackImpl.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "effects/stylize/AdobeLinearWipe.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "runtime/RenderManager.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "text/TextAnimator.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderEffect.h"
#include "tree/RenderLayer.h"

using namespace NQEdit;
using edittest::bubbleFolder;
using edittest::packageFolder;
using nqtest::GLTest;
using NQVideoEngine::Core::TimeUnit;

namespace {

// An absolute path, so text is measured and drawn with this font only where it is installed at
// that place.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One animator fading the characters in, authored for a font size of 72.
const std::string kTextAnim
    = "\"text_anim\": {\"m\": \"ADBE Text Properties\", \"g\": 1, \"gs\": ["
      "{\"m\": \"ADBE Text Document\", \"g\": 0, \"t\": 12, \"v\": {\"c\": \"Hi\", \"s\": 72}},"
      "{\"m\": \"ADBE Text Animators\", \"g\": 2, \"gs\": [{\"m\": \"ADBE Text Animator\", \"g\": 1, \"i\": 0, "
      "\"gs\": [{\"m\": \"ADBE Text Animator Properties\", \"g\": 1, \"gs\": [{\"m\": \"ADBE Text Opacity\", "
      "\"g\": 0, \"t\": 5, \"k\": [{\"t\": 0, \"i\": 1, \"v\": 0}, {\"t\": 1, \"i\": 1, \"v\": 100}]}]}]}]}]}";

// A wipe with fixed Percent, Angle and Emergence.
std::string wipe(int percent, int angle, int emergence)
{
    // Builds one constant stream. The id is appended to three zeros, so "1" gives the match name
    // "ADBE Linear Wipe-0001"; a two-digit id would give a name one character too long.
    const auto row = [](const char* id, int value) {
        return "{\"m\": \"ADBE Linear Wipe-000" + std::string(id)
            + "\", \"g\": 0, \"t\": 5, \"v\": " + std::to_string(value) + "}";
    };
    // The result is a bare member without enclosing braces, so a caller must join it to other
    // members with a comma, as in kTextAnim + ", " + wipe(30, 45, 4).
    return "\"l_wipe\": {\"m\": \"ADBE Linear Wipe\", \"g\": 1, \"gs\": [" + row("1", percent) + ", " + row("2", angle)
        + ", " + row("3", emergence) + "]}";
}

// A 320x240 edit at 30 fps with one grouped text track of 10 s in DejaVu Sans.
struct Edit {
    // The track gets its font and content before it joins the group, and the group places it at
    // time 0, so track time and edit time are the same in these tests.
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
        NQVideoEngine::Core::RenderSettings::LoadSystemFont();
        manager.setDuration(10.0);
        track = dynamic_cast<NQTextTrackImpl*>(manager.createTextTrack(10.0));
        track->setFontFile(kDejaVuSans);
        track->setContent("Hi");
        manager.addGroupAtIndex(-1)->addTrack(track, 0.0);
    }
    // The last picture from draw() belongs to this struct. Freeing null is harmless, so an edit
    // that never drew needs no special case.
    ~Edit() { std::free(frame); }

    NQEditManagerInternal* session() { return manager.internal(); }
    NQVideoEngine::Core::RenderManager* render() { return track->manager(); }
    NQTextEffectInternal* holder() { return dynamic_cast<NQTextEffectInternal*>(track->textHolder()); }
    // Prepares the track for a time without drawing a picture. That is enough to switch sources,
    // but queued deletions wait for draw(). The rate of 30 matches the manager's, and repeated
    // calls with the default time still count as separate frames.
    void step(double seconds = 0.0) { track->preparePropertyForFrame(TimeUnit(seconds, 30.0)); }
    // Writes a package folder called name, wraps it as a resource and adds it through the track.
    // An index of -1 appends. The start time is set afterwards because the add call takes only a
    // duration. The result is null when the animation was not made, so callers assert on it before
    // use.
    NQTextAnimationEffectImpl* add(
        const std::string& name, double start, double duration, int index = -1, const std::string& extra = kTextAnim)
    {
        const NQJXResource resource(NQJXResourceTypeTextAnimation, packageFolder(name, 1024, 8, extra));
        auto* made = dynamic_cast<NQTextAnimationEffectImpl*>(track->addTextAnimation(resource, duration, index));
        if (made != nullptr) {
            made->setStartTime(start);
        }
        return made;
    }
    // Renders one frame by its index, not by seconds. It reports failure for a missing picture as
    // well as for one that is not 320x240.
    bool draw(long long index)
    {
        // The previous picture is released first, so a pointer obtained from pixel() must not be
        // kept across a draw.
        std::free(frame);
        manager.setCurrentFrame(index);
        frame = static_cast<uint8_t*>(manager.drawToMemory(width, height, true));
        return frame != nullptr && width == 320 && height == 240;
    }
    // Four bytes per pixel, rows packed without padding: at width 320, pixel (10, 2) starts at
    // byte (2 * 320 + 10) * 4 = 2600. It needs a successful draw() first and does not check its
    // coordinates.
    const uint8_t* pixel(int x, int y) const { return frame + (static_cast<size_t>(y) * width + x) * 4; }

    NQJXEditManager manager;
    NQTextTrackImpl* track = nullptr;
    uint8_t* frame = nullptr;
    int width = 0;
    int height = 0;
};

bool startsWith(const std::string& text, const std::string& prefix)
{
    // The comparison looks at no more than prefix.size() characters. A text shorter than the
    // prefix compares as unequal instead of throwing, since position 0 is valid even in an empty
    // string.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Serialises the holder alone, without the track around it, so that two holders can be compared as
// plain text.
std::string write(NQTextEffectsHolder& holder, NQEditManagerInternal* session)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQTextEffectsHolder::Writer writer(buffer);
    holder.toJson(writer, session);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Copies the ids in list order. Comparing the result therefore checks the order as well as the
// members, and the copies stay usable after an animation has been destroyed.
std::vector<std::string> uuids(NQTextEffectInternal* holder)
{
    std::vector<std::string> out;
    for (NQJXTextAnimationEffect* animation : holder->getAnimations()) {
        out.push_back(animation->uuid());
    }
    return out;
}

} // namespace

// The cast proves the concrete type of the holder, both on a track made by the manager and on a
// clone of it.
TEST_F(GLTest, TextEffectHolderIsEveryTextTracksHolder)
{
    Edit edit;
    ASSERT_NE(edit.holder(), nullptr);
    NQTextTrackImpl* copy = dynamic_cast<NQTextTrackImpl*>(edit.track->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<NQTextEffectInternal*>(copy->textHolder()), nullptr);
    // The clone belongs to the caller and was never added to a group, so it is deleted here.
    delete copy;
}

// Follows the source id through plain text, bubble and plain text again, checking at which
// prepared frame the old render objects disappear.
TEST_F(GLTest, TextEffectHolderSwitchesSourcesFrameByFrame)
{
    Edit edit;
    NQTextEffectInternal* holder = edit.holder();
    ASSERT_NE(holder, nullptr);
    edit.step();
    // Kept by value, to look the old source up after the track has moved on to another one.
    const std::string plain = edit.track->sourceID();
    EXPECT_TRUE(startsWith(plain, "p_text_")) << plain;
    ASSERT_NE(edit.render()->source(plain), nullptr);
    EXPECT_FALSE(holder->hasBubble());

    const NQJXResource bubble(NQJXResourceTypeTextBubble, bubbleFolder("bubble", 240, 120));
    ASSERT_TRUE(edit.track->setBubble(bubble));
    // Queries answer for the bubble at once; the layer switches at the next frame.
    EXPECT_TRUE(holder->hasBubble());
    EXPECT_EQ(edit.track->trackWidth(), 240);
    EXPECT_EQ(edit.track->trackHeight(), 120);
    EXPECT_EQ(edit.track->sourceID(), plain);
    NQTextEffectInternal::TextRenderData* data = holder->getCurrentBubbleData();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->textProvider, nullptr);
    ASSERT_NE(data->textLayer, nullptr);
    EXPECT_TRUE(startsWith(data->sourceId, "bubble_m_")) << data->sourceId;
    // The id and the name lists are copied because the render data is no longer reachable after
    // removeBubble(), while the names are still needed to prove that the objects are gone.
    const std::string bubbleId = data->sourceId;
    const std::vector<std::string> comps = data->compositionNames;
    const std::vector<std::string> sources = data->sourceKeys;
    ASSERT_FALSE(comps.empty());
    // The bubble's own source comes last in the key list, after the sources it is built from.
    EXPECT_EQ(sources.back(), bubbleId);

    edit.step();
    EXPECT_EQ(edit.track->sourceID(), bubbleId);
    EXPECT_NE(edit.render()->source(bubbleId), nullptr);
    // The provider in use is now the one inside the bubble, so text and animator changes have to
    // go there and not to the plain text's provider.
    EXPECT_EQ(edit.track->textEffects()->getCurrentProvider(), data->textProvider);
    EXPECT_NE(edit.render()->source(plain), nullptr) << "the plain text goes one frame later";
    // This step is at the same time as the one before, 0.0. The old source is retired by the next
    // preparation, not by time moving forward.
    edit.step();
    EXPECT_EQ(edit.render()->source(plain), nullptr);
    EXPECT_EQ(edit.track->sourceID(), bubbleId);

    edit.track->removeBubble();
    EXPECT_FALSE(holder->hasBubble());
    EXPECT_EQ(holder->getCurrentBubbleData(), nullptr);
    // One step is enough here: it drops the bubble's compositions and sources and also builds the
    // plain text source anew.
    edit.step();
    for (const std::string& name : comps) {
        EXPECT_EQ(edit.render()->comp(name), nullptr) << name;
    }
    for (const std::string& key : sources) {
        EXPECT_EQ(edit.render()->source(key), nullptr) << key;
    }
    const std::string again = edit.track->sourceID();
    EXPECT_TRUE(startsWith(again, "p_text_")) << again;
    EXPECT_NE(again, plain) << "a new counter value";
    EXPECT_NE(edit.render()->source(again), nullptr);
}

// A refused bubble must report an error and leave the earlier one in place, so a good bubble is
// set before the bad ones are tried.
TEST_F(GLTest, TextEffectHolderRefusesBubblesItCannotBuild)
{
    Edit edit;
    NQTextEffectInternal* holder = edit.holder();
    const NQJXResource good(NQJXResourceTypeTextBubble, bubbleFolder("good", 200, 80));
    ASSERT_TRUE(edit.track->setBubble(good));
    // The three packages are valid resources that differ only in how the text source is given:
    // absent, naming nothing, or of the wrong JSON type. The refusal therefore comes from building
    // the bubble, not from opening the folder.
    const struct {
        const char* label;
        std::string extra;
    } cases[] = {
        {"no text source", ""},
        {"text source names no text asset", "\"bubble\": {\"text_source\": \"missing\"}"},
        {"text source not a string", "\"bubble\": {\"text_source\": 4}"},
    };
    int index = 0;
    for (const auto& c : cases) {
        const NQJXResource bad(
            NQJXResourceTypeTextBubble, packageFolder("bad" + std::to_string(index++), 1024, 6, c.extra));
        ASSERT_TRUE(bad.isValid()) << c.label;
        // Starts at 0 so that the expected code can only have been written by the call.
        NQJX_ERROR_CODE error = NQJX_ERROR_CODE(0);
        EXPECT_FALSE(edit.track->setBubble(bad, &error)) << c.label;
        EXPECT_EQ(error, NQJX_INVALID_RESOURCE) << c.label;
        EXPECT_EQ(edit.track->bubbleResource().resourcePath(), good.resourcePath()) << c.label;
    }
    // Preparing a frame after the refusals shows that none of them left a half-made bubble waiting
    // to be switched in.
    edit.step();
    EXPECT_TRUE(startsWith(edit.track->sourceID(), "bubble_m_"));
    EXPECT_EQ(holder->getCurrentBubbleData()->package->outerResource().resourcePath(), good.resourcePath());
}

// Covers insertion at the front, in the middle and past the end, then the two stages of removal:
// out of the list at once, destroyed at a draw.
TEST_F(GLTest, TextEffectHolderInsertsAndRemovesAnimationsByIndex)
{
    Edit edit;
    NQTextEffectInternal* holder = edit.holder();
    // The list grows as a; b, a; b, a, c; b, d, a, c. The default index appends, 0 puts b in
    // front, 99 lies past the end and so appends, and 1 puts d between b and a.
    NQTextAnimationEffectImpl* a = edit.add("a", 0.0, 2.0);
    NQTextAnimationEffectImpl* b = edit.add("b", 0.0, 2.0, 0);
    NQTextAnimationEffectImpl* c = edit.add("c", 0.0, 2.0, 99);
    NQTextAnimationEffectImpl* d = edit.add("d", 0.0, 2.0, 1);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(uuids(holder), (std::vector<std::string>{b->uuid(), d->uuid(), a->uuid(), c->uuid()}));
    EXPECT_EQ(holder->numAniamtions(), 4u);
    EXPECT_EQ(holder->getAnimation(a->uuid()), a);
    EXPECT_DOUBLE_EQ(a->duration(), 2.0);

    // The removed animation lives until the next draw runs the queued deletion.
    std::weak_ptr<NQPackage> package = d->package();
    // A weak pointer watches the package without keeping it alive, so its expiry shows that the
    // animation has let go of it.
    ASSERT_FALSE(package.expired());
    const std::string removed = d->uuid();
    EXPECT_TRUE(holder->removeAnimation(removed));
    // The second call finds nothing although the object still exists, because the lookup goes by
    // the list, which it has already left.
    EXPECT_FALSE(holder->removeAnimation(removed));
    EXPECT_FALSE(holder->removeAnimation("no-such-uuid"));
    EXPECT_EQ(holder->numAniamtions(), 3u);
    EXPECT_EQ(holder->getAnimation(removed), nullptr);
    EXPECT_FALSE(package.expired());
    // Reading through d is still valid here only because the deletion is queued. After the draw
    // below the pointer dangles, so the later checks use the other animations and the saved id.
    EXPECT_EQ(d->uuid(), removed);
    ASSERT_TRUE(edit.draw(0));
    EXPECT_TRUE(package.expired());
    EXPECT_EQ(uuids(holder), (std::vector<std::string>{b->uuid(), a->uuid(), c->uuid()}));

    // An animation that cannot be made is not inserted.
    const std::string spoiled = packageFolder("spoiled", 1024, 8);
    // The resource is made while the folder is intact and the main file is emptied afterwards. The
    // resource thus exists, and the failure happens when the animation is made from it.
    const NQJXResource unusable(NQJXResourceTypeTextAnimation, spoiled);
    ASSERT_TRUE(edittest::writeText(spoiled + "/jx.json", ""));
    EXPECT_EQ(holder->addAnimation(unusable, 1.0, 0), nullptr);
    EXPECT_EQ(holder->addAnimationByCopy(nullptr, 0), nullptr);
    EXPECT_EQ(holder->numAniamtions(), 3u);
}

// Checks which animators the provider receives at a given time, and that prepareForFrame() reports
// a change only when the set it hands over differs from the previous one.
TEST_F(GLTest, TextEffectHolderHandsVisibleGroupsInListOrder)
{
    Edit edit;
    NQTextEffectInternal* holder = edit.holder();
    // The first animation is visible from 0 to 4 seconds and the second from 1 to 3, so both are
    // active at 1.5.
    NQTextAnimationEffectImpl* first = edit.add("first", 0.0, 4.0);
    NQTextAnimationEffectImpl* second = edit.add("second", 1.0, 2.0);
    ASSERT_TRUE(first && second);
    edit.step(1.5);
    auto provider = edit.track->textEffects()->getCurrentProvider();
    ASSERT_NE(provider, nullptr);
    ASSERT_EQ(provider->animatorGroups().size(), 2u);
    EXPECT_EQ(provider->animatorGroups()[0], first->getCurrentGroup());
    EXPECT_EQ(provider->animatorGroups()[1], second->getCurrentGroup());
    // The signature joins the ids of the visible animations in list order, with a bar after each
    // one, the last included.
    EXPECT_EQ(holder->animationSignature(), first->uuid() + "|" + second->uuid() + "|");
    // The provider evaluates its animators at the time of the prepared frame, here 1.5 seconds,
    // rather than at a time of its own.
    EXPECT_TRUE(provider->mUseFixedTime);
    EXPECT_DOUBLE_EQ(provider->mFixedTime, 1.5);

    // Each row is judged against the one before it. At 2.0 both are still active; at 3.5 the
    // second has ended; 3.6 and 0.5 leave the first alone in the list, even though time jumps
    // back; at 1.2 the second returns. The order of the rows therefore matters.
    const struct {
        double at;
        bool changed;
        size_t groups;
    } steps[] = {
        {2.0, false, 2},
        {3.5, true, 1},
        {3.6, false, 1},
        {0.5, false, 1},
        {1.2, true, 2},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(holder->prepareForFrame(TimeUnit(s.at, 30.0), *provider), s.changed) << s.at;
        EXPECT_EQ(provider->animatorGroups().size(), s.groups) << s.at;
        EXPECT_EQ(provider->animatorGroups().front(), first->getCurrentGroup()) << s.at;
    }

    // A new resource makes a new group, handed over at the next frame.
    const auto old = second->getCurrentGroup();
    ASSERT_TRUE(
        second->setResource(NQJXResource(NQJXResourceTypeTextAnimation, packageFolder("third", 1024, 8, kTextAnim))));
    // The time is the same 1.2 as in the last row, so visibility has not changed and the reported
    // change comes from the new group alone.
    EXPECT_TRUE(holder->prepareForFrame(TimeUnit(1.2, 30.0), *provider));
    ASSERT_EQ(provider->animatorGroups().size(), 2u);
    EXPECT_NE(provider->animatorGroups()[1], old);
    EXPECT_EQ(provider->animatorGroups()[1], second->getCurrentGroup());
}

// Both animations carry a wipe but the provider has a single one, so the visible animation latest
// in the list decides its values.
TEST_F(GLTest, TextEffectHolderWipeComesFromTheLastVisibleWipe)
{
    Edit edit;
    // Half the authored size of 72. Emergence is multiplied by authored size over track size, 72 /
    // 36 = 2, so 10 becomes 20 and 4 becomes 8. Percent and Angle are not scaled.
    edit.track->setFontSize(36.0f);
    NQTextEffectInternal* holder = edit.holder();
    NQTextAnimationEffectImpl* early = edit.add("early", 0.0, 4.0, -1, kTextAnim + ", " + wipe(30, 45, 4));
    NQTextAnimationEffectImpl* later = edit.add("later", 0.0, 2.0, -1, kTextAnim + ", " + wipe(70, 10, 10));
    ASSERT_TRUE(early && later);
    edit.step(1.0);
    auto provider = edit.track->textEffects()->getCurrentProvider();
    ASSERT_NE(provider, nullptr);
    NQVideoEngine::Core::AdobeLinearWipe* effect
        = NQVideoEngine::Core::AdobeLinearWipe::effectOf(provider->linearWipe());
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(provider->linearWipe()->enabled());
    // Reads the stream's default value, which is where a wipe without keyframes keeps its number.
    // It looks the stream up on each call, so the same lambda sees the result of every later
    // prepareForFrame().
    const auto value = [&](const char* name) {
        return effect->rootStream()->getKeyframeStreamByName(name)->defaultValue()->number();
    };
    EXPECT_DOUBLE_EQ(value("Percent"), 70.0);
    EXPECT_DOUBLE_EQ(value("Angle"), 10.0);
    EXPECT_DOUBLE_EQ(value("Emergence"), 20.0) << "10 authored at size 72, shown at 36";

    // Once the later one has ended, the earlier one drives the wipe; with none visible it is off.
    holder->prepareForFrame(TimeUnit(3.0, 30.0), *provider);
    EXPECT_DOUBLE_EQ(value("Percent"), 30.0);
    EXPECT_DOUBLE_EQ(value("Emergence"), 8.0);
    holder->prepareForFrame(TimeUnit(5.0, 30.0), *provider);
    EXPECT_FALSE(provider->linearWipe()->enabled());

    // A track without a font size leaves the emergence unscaled instead of dividing by zero.
    edit.track->setFontSize(0.0f);
    // At 1.0 second the later animation is visible again, which is why 10 is expected and not the
    // earlier one's 4.
    holder->prepareForFrame(TimeUnit(1.0, 30.0), *provider);
    EXPECT_DOUBLE_EQ(value("Emergence"), 10.0);
}

// Loading must restore bubble, animations, order and ids so exactly that writing again gives the
// same text, first for the holder alone and then as part of the track.
TEST_F(GLTest, TextEffectHolderJsonRoundTrip)
{
    Edit edit;
    NQTextEffectInternal* holder = edit.holder();
    rapidjson::Document empty;
    empty.Parse("{\"t_anims\": []}");
    holder->loadFromJson(empty, edit.session());
    EXPECT_FALSE(holder->hasBubble());
    EXPECT_EQ(holder->numAniamtions(), 0u);
    // Without a bubble no key for one is written, while the animation list is written even when
    // empty.
    EXPECT_EQ(write(*holder, edit.session()), "{\"t_anims\":[]}");

    const NQJXResource bubble(NQJXResourceTypeTextBubble, bubbleFolder("bubble"));
    ASSERT_TRUE(edit.track->setBubble(bubble));
    NQTextAnimationEffectImpl* a = edit.add("a", 0.5, 1.0);
    // Inserted in front, so the list order b, a differs from the order of creation. A loader that
    // sorted or reversed the entries would be noticed.
    NQTextAnimationEffectImpl* b = edit.add("b", 1.0, 2.0, 0);
    ASSERT_TRUE(a && b);
    const std::string text = write(*holder, edit.session());

    auto* other = dynamic_cast<NQTextTrackImpl*>(edit.manager.createTextTrack(10.0));
    ASSERT_NE(other, nullptr);
    rapidjson::Document document;
    document.Parse(text.c_str());
    ASSERT_TRUE(document.IsObject()) << text;
    // Entries of the wrong type are skipped.
    document["t_anims"].PushBack(3, document.GetAllocator());
    auto* loaded = dynamic_cast<NQTextEffectInternal*>(other->textHolder());
    ASSERT_NE(loaded, nullptr);
    // The array now holds two animations and the number 3, so the loader has to pass over an entry
    // that is not an object without dropping the others.
    loaded->loadFromJson(document, edit.session());
    EXPECT_TRUE(loaded->hasBubble());
    EXPECT_EQ(loaded->bubbleResource().resourcePath(), bubble.resourcePath());
    EXPECT_EQ(uuids(loaded), (std::vector<std::string>{b->uuid(), a->uuid()}));
    // Equal text also shows that loading keeps the ids, unlike cloning, and that the skipped entry
    // leaves no trace.
    EXPECT_EQ(write(*loaded, edit.session()), text);

    // Through the track's own JSON.
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQRenderTrackImpl::JsonWriter writer(buffer);
    edit.track->toJson(writer);
    rapidjson::Document track;
    track.Parse(buffer.GetString());
    // The key appears twice on the way down: the track stores the holder's whole object under
    // "t_anims", and that object has its own "t_anims" array.
    ASSERT_TRUE(track["text_o"]["t_anims"].IsObject());
    EXPECT_EQ(track["text_o"]["t_anims"]["t_anims"].Size(), 2u);
    NQTextTrackImpl reloaded(edit.session(), track);
    auto* reloadedHolder = dynamic_cast<NQTextEffectInternal*>(reloaded.textHolder());
    ASSERT_NE(reloadedHolder, nullptr);
    EXPECT_EQ(uuids(reloadedHolder), (std::vector<std::string>{b->uuid(), a->uuid()}));
    EXPECT_TRUE(reloadedHolder->hasBubble());
}

// A clone shares the resources' paths and the timing but gets its own render data and its own
// animation ids.
TEST_F(GLTest, TextEffectHolderCopiesBubbleAndAnimations)
{
    Edit edit;
    ASSERT_TRUE(edit.track->setBubble(NQJXResource(NQJXResourceTypeTextBubble, bubbleFolder("bubble"))));
    NQTextAnimationEffectImpl* a = edit.add("a", 0.5, 1.0);
    ASSERT_NE(a, nullptr);
    std::unique_ptr<NQRenderTrackImpl> clone(edit.track->clone());
    auto* copy = dynamic_cast<NQTextEffectInternal*>(dynamic_cast<NQTextTrackImpl*>(clone.get())->textHolder());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->hasBubble());
    EXPECT_NE(copy->getCurrentBubbleData(), edit.holder()->getCurrentBubbleData()) << "a render of its own";
    ASSERT_EQ(copy->numAniamtions(), 1u);
    auto* copied = dynamic_cast<NQTextAnimationEffectImpl*>(copy->getAnimations()[0]);
    EXPECT_NE(copied->uuid(), a->uuid());
    EXPECT_EQ(copied->resource().resourcePath(), a->resource().resourcePath());
    EXPECT_DOUBLE_EQ(copied->startTime(), 0.5);
}

// Finds the bubble's extent from the pixels, then looks for the text inside it.
TEST_F(GLTest, TextEffectHolderDrawsTheBubbleAroundTheText)
{
    Edit edit;
    edit.track->setFontSize(40.0f);
    edit.track->setFillColor(NQJXColor{1, 1, 1, 1});
    ASSERT_TRUE(edit.track->setBubble(NQJXResource(NQJXResourceTypeTextBubble, bubbleFolder("bubble", 240, 120))));
    ASSERT_TRUE(edit.draw(0));
    // The second frame replaces the picture of the first, so the measurements below are taken
    // after the source switch has settled.
    ASSERT_TRUE(edit.draw(1));
    // The bounds start inverted, so the first matching pixel sets all four. If none matches, maxX
    // stays at -1 and the assertion below fails.
    int minX = 320, minY = 240, maxX = -1, maxY = -1;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint8_t* p = edit.pixel(x, y);
            // A high third channel with a low first one selects the bubble's colour and excludes
            // the white text, whose first channel is high as well.
            if (p[2] > 200 && p[0] < 80) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    ASSERT_GE(maxX, 0) << "no bubble drawn";
    // Both bounds are inclusive, hence the + 1: columns 40 to 279 make 240. The tolerance of 3
    // allows for softened edges.
    EXPECT_NEAR(maxX - minX + 1, 240, 3);
    EXPECT_NEAR(maxY - minY + 1, 120, 3);
    int white = 0;
    int whiteOutside = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint8_t* p = edit.pixel(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                ++white;
                if (x < minX || x > maxX || y < minY || y > maxY) {
                    ++whiteOutside;
                }
            }
        }
    }
    EXPECT_GT(white, 100) << "the track's text is drawn in the bubble";
    EXPECT_EQ(whiteOutside, 0);
}

// The track has one styler effect, and it must sit on the layer that shows the text: the bubble's
// text layer while there is a bubble, the track's own layer otherwise.
TEST_F(GLTest, TextEffectHolderCarriesTheStylerOnTheBubbleAndBack)
{
    const std::string redStyler = "\"style\": {}, \"styler_e\": {\"m\": \"JX_Layer_Styler\", \"gs\": [{\"m\": "
                                  "\"JX_Layer_Styler-0004\", \"g\": 0, \"t\": 6, \"v\": [1, 0, 0, 1]}]}";
    Edit edit;
    ASSERT_TRUE(
        edit.track->setTextStyle(NQJXResource(NQJXResourceTypeTextStyle, packageFolder("styler", 1024, 7, redStyler))));
    ASSERT_TRUE(edit.track->setBubble(NQJXResource(NQJXResourceTypeTextBubble, bubbleFolder("bubble"))));
    edit.step();
    NQVideoEngine::Core::RenderEffect* styler = edit.track->stylerEffect();
    ASSERT_NE(styler, nullptr);
    NQVideoEngine::Core::RenderLayer* text = edit.holder()->bubbleTextLayer();
    ASSERT_NE(text, nullptr);
    // Searches by pointer, so it finds this very effect and not another one of the same kind.
    const auto on = [&](NQVideoEngine::Core::RenderLayer* layer) {
        const auto& list = layer->effects();
        return std::find(list.begin(), list.end(), styler) != list.end();
    };
    EXPECT_TRUE(on(text));
    EXPECT_FALSE(on(edit.track));

    edit.track->removeBubble();
    // Removing the bubble does not move the effect by itself; the layers change when the next
    // frame is prepared.
    edit.step();
    EXPECT_EQ(edit.holder()->bubbleTextLayer(), nullptr);
    EXPECT_TRUE(on(edit.track)) << "back on the track's layer once the bubble is gone";
    EXPECT_TRUE(styler->rootStream()->enabled());
}
