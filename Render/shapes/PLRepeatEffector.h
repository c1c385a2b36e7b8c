#pragma once

#include <memory>
#include <vector>

#include "core/AffineT.h"
#include "core/Vec2T.h"
#include "properties/StreamTable.h"
#include "shapes/PLEffector.h"

namespace NQVideoEngine {
namespace Core {

// Repeater: copies of the outlines of its paths, each the previous one moved by a step transform (anchor,
// position, scale, rotation); an integer offset shifts where the first copy starts along that chain. All copies
// end up in the outline list of the last path.
class PLRepeatEffector : public PLEffector {
public:
    static const char* const kMatchName;
    static const char* const kTransformMatchName;
    // Copies beyond this many are not made (an error is logged when the copies value asks for more).
    static constexpr int kMaxCopies = 1000;
    // Outlines one repeater may leave, counting the copies of every outline it repeats; nested repeaters
    // multiply, so the copies are cut to stay within this many (an error is logged).
    static constexpr size_t kMaxOutlines = 100000;

    PLRepeatEffector();
    PLRepeatEffector(const PLRepeatEffector& other);
    ~PLRepeatEffector() override;

    std::shared_ptr<PLEffector> copy() const override;
    // Loads every stream and rebuilds the step; marks nothing changed.
    void prepareForTime(const TimeUnit& time) override;
    void runEffector() override;
    // The points of every copy made and of the outlines repeated.
    size_t workPoints() const override;

    int copies() const { return mCopies; }
    int offset() const { return mOffset; }
    int order() const { return mOrder; }
    const AffineT<double>& step() const { return mStep; }
    double startOpacity() const { return mTransform.startOpacity; }
    double endOpacity() const { return mTransform.endOpacity; }
    const std::shared_ptr<KeyframeStream>& copiesStream() const { return mCopiesStream; }
    const std::shared_ptr<KeyframeStream>& offsetStream() const { return mOffsetStream; }
    const std::shared_ptr<KeyframeStream>& orderStream() const { return mOrderStream; }
    const std::shared_ptr<NamedGroupStream>& transformGroup() const { return mTransform.group; }
    const std::shared_ptr<KeyframeStream>& anchorStream() const { return mTransform.anchorStream; }
    const std::shared_ptr<KeyframeStream>& positionStream() const { return mTransform.positionStream; }
    const std::shared_ptr<KeyframeStream>& scaleStream() const { return mTransform.scaleStream; }
    const std::shared_ptr<KeyframeStream>& rotationStream() const { return mTransform.rotationStream; }
    const std::shared_ptr<KeyframeStream>& startOpacityStream() const { return mTransform.startOpacityStream; }
    const std::shared_ptr<KeyframeStream>& endOpacityStream() const { return mTransform.endOpacityStream; }

    // The transform group's streams and the values loaded from them.
    struct Transform {
        std::shared_ptr<NamedGroupStream> group;
        std::vector<std::shared_ptr<KeyframeStream>> streams;
        std::shared_ptr<KeyframeStream> anchorStream;
        std::shared_ptr<KeyframeStream> positionStream;
        std::shared_ptr<KeyframeStream> scaleStream;
        std::shared_ptr<KeyframeStream> rotationStream;
        std::shared_ptr<KeyframeStream> startOpacityStream;
        std::shared_ptr<KeyframeStream> endOpacityStream;
        Vec2T<float> anchor;
        Vec2T<float> position;
        // Percent, as loaded.
        Vec2T<float> scale{100, 100};
        double rotation = 0;
        double startOpacity = 1;
        double endOpacity = 1;

        const std::shared_ptr<NamedGroupStream>& rootStream() const { return group; }
    };

private:
    // The copies made of outlines outlines: the copies value within 0 to kMaxCopies, cut to stay within kMaxOutlines.
    int copiesMade(size_t outlines) const;
    static const StreamTable<PLRepeatEffector>& streamTable();
    static const StreamTable<Transform>& transformTable();
    void addTransformGroup();

    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    std::shared_ptr<KeyframeStream> mCopiesStream;
    std::shared_ptr<KeyframeStream> mOffsetStream;
    std::shared_ptr<KeyframeStream> mOrderStream;
    Transform mTransform;
    int mCopies = 1;
    int mOffset = 0;
    int mOrder = 0;
    AffineT<double> mStep;
    // The outline count last cut to kMaxOutlines, so that the cut is logged once.
    size_t mLoggedOutlineCut = 0;
};

} // namespace Core
} // namespace NQVideoEngine
