/*
 * Supplies what the generic effect tests build on: a manager with one 320 x 240 composite, solid
 * tracks registered in it, and two ways to look at an effect. A test adds an effect to a track,
 * then either asks engineOf for the typed engine object and reads its values, or calls shownPixel
 * to prepare a frame and read one texel back. shownPixel needs a current GL context, since it
 * attaches the shown texture to a framebuffer of its own.
 */
#pragma once

// A solid test track that runs its generic effect chain each frame, an edit to hold it, and readers of the
// engine effect and the shown pixel, shared by the generic effect kind tests.
#include <gtest/gtest.h>

#include <QOpenGLExtraFunctions>

#include <memory>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/TimeUnit.h"
#include "edit/NQGenericEffectImpl.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "media/AVSource.h"
#include "support/GLTestFixture.h"

namespace generictest {

using namespace NQEdit;
using NQVideoEngine::Core::ColorT;
using NQVideoEngine::Core::GLTexture;
using NQVideoEngine::Core::TimeUnit;
using tracktest::SolidTrack;

// A track that shows its own solid source and runs its effect chain on it each frame.
class OwnSourceTrack : public SolidTrack {
public:
    OwnSourceTrack(NQCompositeImpl* composite, ColorT<float> colour)
        : SolidTrack(composite, 16, 8, colour)
        , mOwnKey(sourceID())
    {
    }
    void preparePropertyForFrame(const TimeUnit& t) override
    {
        // Goes back to the solid's key first, so that the frame prepared below starts from the
        // plain colour even if the shown source was switched since the last one.
        if (sourceID() != mOwnKey) {
            setSourceID(mOwnKey, true);
        }
        if (auto* source = layerSource()) {
            source->update(this, t, true);
        }
        NQRenderTrackImpl::preparePropertyForFrame(t);
    }
    NQVideoEngine::Core::AVSource* layerOriginSource() override { return manager()->source(mOwnKey); }

private:
    std::string mOwnKey;
};

struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
        // The composite comes out of the manager's internals, so it is made in the body, once the
        // manager member has been built.
        comp = manager.internal()->createComposite(320, 240, 300, nullptr);
    }
    OwnSourceTrack* track(ColorT<float> colour = ColorT<float>(0.2f, 0.4f, 0.8f, 1))
    {
        auto* t = new OwnSourceTrack(comp, colour);
        comp->registerTrack(t);
        return t;
    }
    NQJXEditManager manager;
    NQCompositeImpl* comp = nullptr;
};

inline NQGenericEffectImpl* impl(NQJXGenericEffect* effect)
{
    return dynamic_cast<NQGenericEffectImpl*>(effect);
}

template <class Engine> Engine* engineOf(NQJXGenericEffect* effect)
{
    auto* generic = impl(effect);
    // A null effect and an engine of another type both end as null here, so a caller can try one
    // Engine after another.
    auto* engine = generic != nullptr ? dynamic_cast<Engine*>(generic->internalEffect()) : nullptr;
    if (engine != nullptr) {
        engine->prepareForFrame(TimeUnit(0.0, 30.0));
    }
    return engine;
}

// The centre pixel (RGBA8) the track shows after preparing the frame at 1 s.
inline std::vector<int> shownPixel(QOpenGLExtraFunctions* gl, OwnSourceTrack* track)
{
    const TimeUnit time(1.0, 30.0);
    std::shared_ptr<NQVideoEngine::Core::GLGlobalSettings> settings = track->glGlobalSettings();
    if (!settings) {
        ADD_FAILURE() << "no GL settings";
        return {0, 0, 0, 0};
    }
    settings->updateBeforeDraw(time);
    // The destructor pairs updateAfterDraw with the updateBeforeDraw above on each later way out,
    // the failing return included.
    struct After {
        std::shared_ptr<NQVideoEngine::Core::GLGlobalSettings> settings;
        TimeUnit time;
        ~After() { settings->updateAfterDraw(time); }
    } after{settings, time};
    track->preparePropertyForFrame(time);
    auto* source = track->layerSource();
    if (source == nullptr || !source->glTexture()) {
        ADD_FAILURE() << "nothing shown";
        return {0, 0, 0, 0};
    }
    const GLTexture& texture = *source->glTexture();
    GLuint fbo = 0;
    gl->glGenFramebuffers(1, &fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id, 0);
    // Half the texture's size gives the centre, for example (8, 4) for a texture of the track's 16
    // x 8 pixels.
    std::vector<uint8_t> pixel = nqtest::readPixelsRGBA(texture.width / 2, texture.height / 2, 1, 1);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->glDeleteFramebuffers(1, &fbo);
    return std::vector<int>(pixel.begin(), pixel.end());
}

} // namespace generictest
