#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gl/GLPassRunner.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class AVSource;
class GLShader;
class RenderAVLayer;

// Masks a layer by a matte read from a separate media file that plays in step with the layer: each pixel is
// multiplied by the matte's luma, inverted luma, alpha or inverted alpha at the same normalised position.
class TrackMatteEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    // Matte files larger than this are refused.
    static constexpr long long kMaxFileBytes = 2LL * 1024 * 1024 * 1024;

    explicit TrackMatteEffect(RenderLayer* host);
    TrackMatteEffect(const TrackMatteEffect& other);
    ~TrackMatteEffect() override;

    // A different file replaces the matte source at the next frame; folders are allowed for it besides the
    // template's and the host's (an editing session's).
    void setMatteFile(const std::string& path, const std::vector<std::string>& folders = {});
    // 0 luma, 1 inverted luma, 2 alpha, 3 inverted alpha, anything else no matte.
    void setMatteType(int mode);
    void addShaderToManager(int mode);
    static std::string getFragmentFunction(int mode);

    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& keys) override;
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;

    AVSource* matteSource() const { return mSource; }
    int matteType() const { return mMode; }

private:
    RenderAVLayer* parentAVLayer() const;
    void removeSource();
    void createSource();

    GLPassRunner mRunner;
    // The program of the mode chosen at the last prepare (kept by the runner).
    GLShader* mShader = nullptr;
    AVSource* mSource = nullptr;
    std::string mPath;
    std::vector<std::string> mFolders;
    bool mRebuildSource = true;
    int mMode = 0;
    bool mReselectShader = true;
    // The path was refused (outside the allowed folders, not a regular file, too large): no retry until a new
    // path is set.
    bool mRefused = false;
};

} // namespace Core
} // namespace NQVideoEngine
