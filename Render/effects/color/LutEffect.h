#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Vec3T.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
struct LutData;

// Grades a layer through a 1-D or 3-D look-up table read from a LUT file, mixed with the input by an opacity.
class LutEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    // LUT files larger than this are refused.
    static constexpr long long kMaxFileBytes = 64LL * 1024 * 1024;
    // Largest accepted 3-D table side.
    static constexpr int kMaxSize3D = 256;
    // Widest 1-D table when the GL context cannot tell its limit.
    static constexpr int kFallbackMaxSize1D = 2048;

    explicit LutEffect(RenderLayer* host);
    LutEffect(const LutEffect& other);
    ~LutEffect() override;

    // An empty path clears the table (true). Otherwise the file is checked (it must exist, be a regular file
    // of at most kMaxFileBytes in the template or an allowed package folder) and parsed; false, with an error
    // logged and the current table kept, when it cannot be used.
    // folders are allowed for this file besides the template's and the host's (an editing session's).
    bool setLutFile(const std::string& path, const std::vector<std::string>& folders = {});
    // Clears the opacity keyframes; the default becomes the value clamped to 0..100.
    void setOpacity(float opacity);

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;

    int lutSize() const { return mSize; }
    int lutDimension() const { return mDimension; }
    const std::vector<float>& lutValues() const;
    // The widest 1-D table a texture holds.
    static int maxSize1D();
    float opacity() const { return mOpacity; }
    const std::shared_ptr<GLTexture>& lutTexture() const { return mLutTexture; }
    static const char* fragmentSource3D();
    static const char* fragmentSource1D();

private:
    static const StreamTable<LutEffect>& streamTable();
    void clearTable();
    void dropTexture();

    float mOpacity = 1.0f;
    int mSize = 0;
    int mDimension = 0;
    // Shared with every effect that loaded the same file.
    std::shared_ptr<const LutData> mTable;
    Vec3T<float> mDomainMin{0.0f, 0.0f, 0.0f};
    Vec3T<float> mDomainMax{1.0f, 1.0f, 1.0f};
    std::shared_ptr<GLTexture> mLutTexture;
    bool mUploadPending = true;
    GLPassRunner mRunner;
    std::shared_ptr<KeyframeStream> mOpacityStream;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
