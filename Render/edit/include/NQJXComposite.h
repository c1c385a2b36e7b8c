#pragma once

#include <string>

#include "NQJXNoneCopyable.h"

namespace NQEdit {

class NQJXEditManager;

// An editable timeline of a fixed size, frame rate and length. Times are seconds of the composite.
class NQJXComposite : public NQJXNoneCopyable {
public:
    ~NQJXComposite() override = default;

    virtual NQJXEditManager* editManager() = 0;
    virtual int width() = 0;
    virtual int height() = 0;
    virtual int fps() = 0;
    virtual long long frames() = 0;
    virtual double duration() = 0;
    virtual double contentMaxTime(bool flag) = 0;
    virtual const std::string& uuid() = 0;
    virtual void setDurationInFrame(long long frames) = 0;
    virtual void setDuration(double seconds) = 0;
    virtual void setCurrentTime(double seconds) = 0;
    virtual bool setCurrentFrame(long long frame) = 0;
    virtual bool isComeToEnd() = 0;
    virtual void stepForward() = 0;
    virtual long long currentFrame() = 0;
    virtual void draw() = 0;
    virtual void draw(bool force) = 0;
    virtual unsigned int outputTexture() = 0;
};

} // namespace NQEdit
