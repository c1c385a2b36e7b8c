/*
 * Checks two layers of change tracking: the marker's bits on their own, then a cacheable object
 * that reruns cache() from updateCache() only while dirty. CountingCache counts those runs, which
 * separates a skipped rebuild from a repeated one.
 */
#include "core/CacheableObject.h"
#include "core/ChangeMarker.h"

#include <gtest/gtest.h>

using namespace NQVideoEngine::Core;

TEST(ChangeMarkerTest, FlagsAndCopies)
{
    ChangeMarker m;
    EXPECT_TRUE(m.stateChanged());
    m.handleChanged();
    EXPECT_FALSE(m.stateChanged());
    m.markChanged(4);
    EXPECT_TRUE(m.stateChanged(4));
    EXPECT_FALSE(m.stateChanged(1));

    ChangeMarker clean;
    clean.removeChanged();
    // A copy carries bit 1 besides the source's own bits, so a source marked 6 yields 7, by
    // construction and by assignment alike.
    EXPECT_EQ(ChangeMarker(clean).changeFlags(), 1);
    ChangeMarker six;
    six.removeChanged();
    six.markChanged(6);
    EXPECT_EQ(ChangeMarker(six).changeFlags(), 7);
    ChangeMarker assigned;
    assigned = six;
    EXPECT_EQ(assigned.changeFlags(), 7);

    ChangeMarker three;
    // A new marker holds 1; marking 2 makes 3, and removing 2 leaves 1.
    three.markChanged(2);
    three.removeChanged(2);
    EXPECT_EQ(three.changeFlags(), 1);
}

namespace {
class CountingCache : public CacheableObject {
public:
    int builds = 0;
    bool redirty = false;

protected:
    void cache() override
    {
        ++builds;
        if (redirty) {
            markDirty();
        }
    }
};
} // namespace

TEST(CacheableObjectTest, RebuildsLazilyOncePerChange)
{
    CountingCache c;
    EXPECT_TRUE(c.updateCache());
    EXPECT_EQ(c.builds, 1);
    EXPECT_FALSE(c.updateCache());
    EXPECT_EQ(c.builds, 1);
    c.markDirty();
    EXPECT_TRUE(c.updateCache());
    EXPECT_EQ(c.builds, 2);
    c.markDirty();
    // Passing false withdraws the pending rebuild, so the count stays at 2.
    c.markDirty(false);
    EXPECT_FALSE(c.updateCache());
    EXPECT_EQ(c.builds, 2);

    // A cache() that marks itself dirty is overridden: clean afterwards.
    c.redirty = true;
    c.markDirty();
    c.updateCache();
    EXPECT_FALSE(c.isDirty());
}
