/*
 * Checks how a source talks to a nested composition and to the layers that show it, with small
 * fakes of both interfaces instead of a render tree. FakeComp answers with fixed values and
 * records what is set on it; FakeUser records the deletions it is told about. The tests build a
 * source over them, call it, and then look at the fakes' public fields. The fakes are declared
 * before the source, so they are still alive when its destructor reaches back to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "media/AVSource.h"
#include "media/AVSourceHost.h"
#include "media/FileResourceManager.h"
#include "media/ImageSequenceResource.h"
#include "media/RenderCompResource.h"
#include "media/Resource.h"
#include "ResourceFixtures.h"

using namespace NQVideoEngine::Core;

namespace {

// A nested composition seen only through the media layer's view of it: no tree, no GL.
class FakeComp : public AVSourceComp {
public:
    RenderComp* sourceCompSelf() override { return nullptr; }
    const std::string& sourceCompName() const override { return name; }
    // Halves the size when scaled, 40 by 20 becoming 20 by 10, so a result shows whether the
    // scaled size was used.
    int sourceCompWidth(bool scaled) const override { return scaled ? width / 2 : width; }
    int sourceCompHeight(bool scaled) const override { return scaled ? height / 2 : height; }
    double sourceCompFrameRate() const override { return fps; }
    double sourceCompDuration() const override { return duration; }
    bool sourceCompAnimated() override { return animated; }
    void setSourceCompKey(const std::string& value) override { key = value; }
    RenderLayer* sourceCompOwner() const override { return owner; }
    void setSourceCompOwner(RenderLayer* value) override { owner = value; }
    bool sourceCompDirty() const override { return dirty; }
    void markSourceCompDirty(bool value) override { dirty = value; }
    TimeUnit sourceCompLocalTime() const override { return local; }
    // Keeps the time, so the test can see afterwards whether the composition was put back to where
    // it stood.
    bool setSourceCompTime(const TimeUnit& time) override
    {
        local = time;
        return true;
    }
    void prepareSourceComp(const TimeUnit&) override {}
    void unprepareSourceComp() override {}
    bool drawSourceComp(const TimeUnit&) override { return true; }
    std::shared_ptr<GLRenderDestination> sourceCompDestination() const override { return nullptr; }
    std::shared_ptr<GLTexture> sourceCompOutput() override { return nullptr; }
    std::shared_ptr<GLTexture> sourceCompNewTexture(int, int) override { return nullptr; }
    std::shared_ptr<GLFrameBufferManager> sourceCompFrameBuffers() const override { return nullptr; }
    // Records the time it is asked for under a fixed key and leaves local alone, so a change of
    // local can come only from setSourceCompTime.
    void sourceCompSourceTimes(const TimeUnit& time, std::map<std::string, std::vector<double>>& out) override
    {
        out["inside"].push_back(time.seconds());
    }

    std::string name = "nested";
    int width = 40;
    int height = 20;
    double fps = 25;
    double duration = 4;
    bool animated = true;
    std::string key;
    RenderLayer* owner = nullptr;
    bool dirty = false;
    // Differs from the 1.2 s the test asks for; with equal times a missing restore would go
    // unnoticed.
    TimeUnit local = TimeUnit(0.5, 25.0);
};

// A layer showing a source, seen only through the media layer's view of it.
class FakeUser : public AVSourceUser {
public:
    RenderAVLayer* sourceUserSelf() override { return nullptr; }
    // An opaque address standing for the layer (only compared).
    RenderLayer* sourceUserLayer() override { return reinterpret_cast<RenderLayer*>(this); }
    AVSourceComp* sourceUserParent() const override { return parent; }
    // Halving gives the same 20 for a width of 40 as the composition's own scaled width, so the
    // expected value holds whichever of the two the source asks.
    int sourceUserScaled(int value) const override { return value / 2; }
    int sourceUserWidth() const override { return 0; }
    int sourceUserHeight() const override { return 0; }
    double sourceUserStretch() const override { return 1; }
    bool sourceUserCollapsed() const override { return false; }
    std::shared_ptr<GLFrameBufferManager> sourceUserFrameBuffers() const override { return nullptr; }
    std::shared_ptr<GLTexture> sourceUserNewTexture(int, int) override { return nullptr; }
    void sourceUserDeleted(AVSource* source) override { deleted.push_back(source); }
    bool sourceUserDrawsSolidAsColour() override { return false; }

    AVSourceComp* parent = nullptr;
    std::vector<AVSource*> deleted;
};

// The source keeps the address of comp and clears its owner on destruction, so comp must outlive
// the returned source.
std::unique_ptr<AVSource> compSource(const std::string& key, FakeComp& comp)
{
    RenderCompResource resource(&comp);
    return std::make_unique<AVSource>(key, nullptr, &resource);
}

} // namespace

// A composition source takes its size, key, duration, rate, animation and source times from the composition's
// view, and leaves the composition at the time it found it.
TEST(AVSourceHost, CompositionSourceReadsTheCompositionView)
{
    FakeComp comp;
    std::unique_ptr<AVSource> source = compSource("shown", comp);
    ASSERT_TRUE(source->isValid());
    EXPECT_EQ(source->shownComp(), &comp);
    EXPECT_EQ(comp.key, "shown");
    EXPECT_EQ(source->width(nullptr), 40);
    EXPECT_EQ(source->height(nullptr), 20);
    FakeUser user;
    EXPECT_EQ(source->width(&user), 20) << "sized at the layer's resolution ratio";
    EXPECT_DOUBLE_EQ(source->sourceDuration().seconds(), 4.0);
    EXPECT_DOUBLE_EQ(source->originalFrameRate(), 25.0);
    EXPECT_TRUE(source->hasAnimatedSource());
    comp.animated = false;
    EXPECT_FALSE(source->hasAnimatedSource());

    AVSource::SourceTimes out;
    // The nested composition adds its own entry to the map, which is why the result is found under
    // "inside" and not under the source's key.
    source->generateSourceTime(&user, TimeUnit(1.2, 25.0), out);
    ASSERT_EQ(out["inside"].size(), 1u);
    EXPECT_NEAR(out["inside"][0], 1.2, 1e-9);
    EXPECT_NEAR(comp.local.seconds(), 0.5, 1e-9) << "the composition's own time comes back";

    FakeComp empty;
    // One zero side is enough to make the source invalid; the height is still 20 here.
    empty.width = 0;
    EXPECT_FALSE(compSource("empty", empty)->isValid());
}

// Users of a source: unusing or unloading releases the composition they own, markDirty reaches their
// composition, and a deleted source tells every remaining user.
TEST(AVSourceHost, UsersAreReachedThroughTheirView)
{
    FakeComp comp;
    FakeComp parent;
    FakeUser first;
    FakeUser second;
    first.parent = &parent;
    std::unique_ptr<AVSource> source = compSource("users", comp);
    source->useThisSource(&first);
    source->useThisSource(&second);

    // Ownership is set by hand to the first layer, so that unusing the second one has a foreign
    // owner to leave alone.
    comp.owner = first.sourceUserLayer();
    source->unuseThisSource(&second);
    EXPECT_EQ(comp.owner, first.sourceUserLayer()) << "another layer's ownership stays";
    // The first layer is the owner, so its unload clears the field.
    source->unload(&first);
    EXPECT_EQ(comp.owner, nullptr);

    // The second user was taken out above and has to be added again to be told of the deletion.
    source->useThisSource(&second);
    source->markDirty(true);
    // The first user was unloaded but not unused, so it is still registered: its parent is marked
    // dirty here and it is told of the deletion below.
    EXPECT_TRUE(parent.dirty);

    comp.owner = second.sourceUserLayer();
    // Saved before the reset because get() gives null afterwards; the pointer is only compared,
    // not followed.
    AVSource* gone = source.get();
    source.reset();
    EXPECT_EQ(comp.owner, nullptr);
    // Comparing the whole vector also proves that each user is told once and not twice.
    EXPECT_EQ(first.deleted, std::vector<AVSource*>{gone});
    EXPECT_EQ(second.deleted, std::vector<AVSource*>{gone});
}

// An image sequence without a rate of its own runs at the rate of its user's composition.
TEST(AVSourceHost, SequenceRateFromTheUsersComposition)
{
    std::vector<std::string> paths(5, resourcetest::file("pic.png"));
    Resource* resource = FileResourceManager::shared()->createImageSequenceResource(paths);
    AVSource source("sequence", nullptr, resource);
    // The test gives up its own reference here, while the source goes on using the sequence.
    Resource::ReleaseResource(resource);
    FakeComp parent;
    parent.fps = 10;
    FakeUser user;
    user.parent = &parent;
    AVSource::SourceTimes out;
    source.generateSourceTime(&user, TimeUnit(0.25, 25.0), out);
    ASSERT_EQ(out["sequence"].size(), 1u);
    // The result is an image index, not seconds: 0.25 s at 10 images a second is 2.5, cut to 2. At
    // the 25 fps of the time itself it would be about 6, past the last index 4.
    EXPECT_DOUBLE_EQ(out["sequence"][0], 2.0) << "image 2 at 10 images a second";
}
