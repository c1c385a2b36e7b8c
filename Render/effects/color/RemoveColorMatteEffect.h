/*
 * Declares an effect that keeps its parameters in keyframe streams and draws with the values
 * loaded at the last prepareForFrame().
 */
#pragma once

#include <memory>
#include <vector>

#include "core/ColorT.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Removes a background colour matted into semi-transparent pixels: the foreground F of U = a·F + (1 − a)·B.
class RemoveColorMatteEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit RemoveColorMatteEffect(RenderLayer* host);
    RemoveColorMatteEffect(const RemoveColorMatteEffect& other);
    ~RemoveColorMatteEffect() override;

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;
    static const char* fragmentSource();

private:
    static const StreamTable<RemoveColorMatteEffect>& streamTable();
    // Empty until the first draw and again after unprepare().
    std::shared_ptr<GLShader> mShader;
    // Set up through streamTable() in both constructors, before a frame can be loaded from it.
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
    // Loaded from its stream at each prepareForFrame(); the shader reads its rgb, not its alpha.
    ColorT<float> mBackground{0, 0, 0, 1};
};

} // namespace Core
} // namespace NQVideoEngine
