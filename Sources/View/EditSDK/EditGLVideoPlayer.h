// The preview player of editing-API modules: the preview player over an edit manager, each render request
// waiting until its frame has been drawn into the one texture of the edit.
#pragma once

#include <memory>

#include "View/TemplateSDK/GLVideoPlayer.h"
#include "View/TemplateSDK/GLVideoPlayerHandler.h"

namespace NQEdit {
class NQJXEditManager;
}

namespace NQVideoEngine {
namespace Fennick {

// The source of the edit-SDK preview player: an edit manager.
class EditGLVideoPlayerHandler : public PlayerFrameSource<NQEdit::NQJXEditManager> { };

class EditGLVideoPlayer : public GLVideoPlayer {
    Q_OBJECT
public:
    explicit EditGLVideoPlayer(QWidget* parent = nullptr);
    ~EditGLVideoPlayer() override;

    // Stops any current source and plays handler (not owned); false for a null handler.
    bool startRendering(EditGLVideoPlayerHandler* handler);
    // The edit manager of the source (null without one), with the render thread kept out until unlockPlayer.
    NQEdit::NQJXEditManager* lockPlayer();

private:
    EditGLVideoPlayerHandler* mHandler = nullptr;
    std::unique_ptr<GLVideoPlayerHandler> mSource;
};

} // namespace Fennick
} // namespace NQVideoEngine
