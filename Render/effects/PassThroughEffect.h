#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/Vec2T.h"
#include "core/Vec3T.h"
#include "properties/PropertyValue.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class FullScreenRenderPass;

// An effect that draws its input unchanged into the current render destination, for the effect classes whose
// own drawing is not there yet. Such a class still declares its parameter streams, so that templates fill them
// and layer copies keep them.
class PassThroughEffect : public RenderEffect {
public:
    PassThroughEffect(RenderLayer* host, const std::string& matchName);
    // The copy makes its own copy pass when it first draws, and holds deep copies of the declared streams (with
    // their hold-only flags and second ids).
    PassThroughEffect(const PassThroughEffect& other);
    ~PassThroughEffect() override;

    // False, drawing nothing, for an empty input or a host layer without GL settings.
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;
    void setParent(RenderLayer* parent) override;
    void unprepare() override;

    // The streams added by declareStreams, in declaration order.
    const std::vector<std::shared_ptr<KeyframeStream>>& declaredStreams() const { return mDeclared; }

protected:
    using StreamDefault = Core::StreamDefault;
    using StreamDeclaration = Core::StreamDeclaration;

    static constexpr bool kHoldOnly = true;

    static PropertyValue colour(float r, float g, float b, float a) { return PropertyValue(ColorT<float>(r, g, b, a)); }
    static PropertyValue point(float x, float y) { return PropertyValue(Vec2T<float>(x, y), true); }
    static PropertyValue point3(float x, float y, float z) { return PropertyValue(Vec3T<float>(x, y, z), true); }
    static PropertyValue vector3(float x, float y, float z) { return PropertyValue(Vec3T<float>(x, y, z), false); }
    static PropertyValue text(const std::string& value) { return PropertyValue(value); }
    static PropertyValue flag(bool on) { return PropertyValue(on); }

    // Adds the streams to the effect's parameter group in the given order.
    void declareStreams(const std::vector<StreamDeclaration>& declarations);

private:
    std::unique_ptr<FullScreenRenderPass> mCopyPass;
    // Shared by copies: the declarations this effect was made from.
    std::shared_ptr<const StreamTable<PassThroughEffect>> mTable;
    std::vector<std::shared_ptr<KeyframeStream>> mDeclared;
};

} // namespace Core
} // namespace NQVideoEngine
