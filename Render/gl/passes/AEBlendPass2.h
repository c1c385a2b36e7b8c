#pragma once

#include <qopengl.h>

#include <map>
#include <memory>
#include <string>

#include "core/AffineT.h"
#include "core/Mat4T.h"
#include "core/Vec2i.h"
#include "gl/BlendModes.h"
#include "gl/RenderPass.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// AEBlendPass without mirroring that blends in un-premultiplied space with the mode's blend function for every
// mode; as final, the output alpha is the source's alpha after opacity, otherwise its own alpha before it.
class AEBlendPass2 : public RenderPass {
public:
    static const char* const kMatchName;

    explicit AEBlendPass2(RenderLayer* layer);
    AEBlendPass2(const AEBlendPass2& other);
    ~AEBlendPass2() override;

    void setViewSize(int width, int height);
    void setSourceTextureSize(int width, int height) { mSourceSize = Vec2i(width, height); }
    void setTransForm(const AffineT<float>& transform) { mTransform = transform; }
    void setProjection(const Mat4T<float>& projection) { mProjection = projection; }
    void setAlpha(float alpha, bool asFinal);
    void setBlendMode(BlendMode mode) { mBlendMode = mode; }
    void setPreviousTexture(const std::shared_ptr<GLTexture>& texture) { mPreviousTexture = texture; }

    std::shared_ptr<GLShader> buildShader(bool usePrevious, BlendMode mode, bool registerOnly);

    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;

    const Mat4T<float>& projection() const { return mProjection; }

private:
    GLuint mVertexBuffer = 0;
    std::shared_ptr<GLTexture> mPreviousTexture;
    std::shared_ptr<GLShader> mShader;
    std::string mShaderKey;
    std::map<std::string, std::shared_ptr<GLShader>> mOwnShaders;
    BlendMode mBlendMode = BlendNormal;
    float mAlpha = 1.0f;
    AffineT<float> mTransform;
    Mat4T<float> mProjection;
    Vec2i mSourceSize{2, 2};
    Vec2i mViewSize{2, 2};
    bool mAsFinal = true;
};

} // namespace Core
} // namespace NQVideoEngine
