#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NQJXConfigUtils.h"
#include "NQJXRenderTrack.h"
#include "NQJXResource.h"
#include "NQJXTypes.h"
#include "NQJXVariant.h"
#include "NQMediaAudio.h"

namespace NQEdit {

// An element of a template's tree of editable properties.
struct NQJXEditableMember {
    virtual ~NQJXEditableMember() = default;
    std::string id;
    std::string name;
    bool isGroup = false;
    // Position among the top-level members.
    int index = 0;
    // Key of the parent group; "outermost" for top-level members.
    std::string group;
};

struct NQJXEditableProp : NQJXEditableMember {
    int type = 0;
    bool pf = false;
    // Stream path of the property.
    std::string path;
    NQJXVariant value;
    NQJXVariant maxValue;
    NQJXVariant minValue;
    std::map<std::string, std::string> ddc;
};

struct NQJXEditableGroup : NQJXEditableMember {
    std::vector<std::shared_ptr<NQJXEditableMember>> members;
    double d[2] = {0, 0};
};

// A replaceable source with the stream paths of the transform streams of the layers that show it.
struct NQJXReplaceableStream {
    std::string path;
    std::string config;
    std::vector<std::string> streamPaths;
};

// A stream's default value and keyframes by time in milliseconds.
struct NQJXStreamData {
    NQJXVariant defaultValue;
    std::map<long long, std::shared_ptr<NQJXKeyFrameData>> keyframes;
};

// A whole template package played as one visual track. Streams are addressed by stream paths: composition id,
// ":", layer key, then one "$$<index>:<match name>" step per level.
class NQJXTemplateTrack : public virtual NQJXRenderTrack {
public:
    ~NQJXTemplateTrack() override = default;

    using NQJXRenderTrack::addKeyframeData;
    using NQJXRenderTrack::clearKeyFrames;
    using NQJXRenderTrack::keyframeInterpolateRatio;
    using NQJXRenderTrack::removeKeyframeData;
    using NQJXRenderTrack::setKeyframeData;

    // Stored and applied at the next frame; applied documents accumulate.
    virtual void replaceWithJson(const std::string& json) = 0;
    // Owned by the track; gone when the track's package changes. Null without a package.
    virtual NQJXConfigUtils* getConfigUtils() = 0;
    virtual NQJXResource resource() = 0;
    virtual double getLayerDurationByUIKey(const std::string& uiKey) = 0;
    // Head and tail protected lengths in seconds.
    virtual std::vector<double> getLayerProtectTimeByUIKey(const std::string& uiKey) = 0;
    virtual std::vector<std::string> getStreamsOfLayerWithUIKey(const std::string& uiKey) = 0;
    virtual std::vector<std::shared_ptr<NQJXEditableMember>> getEditablePropertys() = 0;
    virtual std::vector<NQJXReplaceableStream> getReplaceStreams() = 0;
    virtual std::shared_ptr<NQJXStreamData> getStreamDataWithPath(const std::string& path) = 0;
    virtual bool setDefaultValueForKeyframeData(const std::string& path, const NQJXVariant& value) = 0;
    virtual bool addKeyframeData(
        const std::string& path, long long ms, const NQJXVariant& value, NQJXProgressInterpolatorType interpolator)
        = 0;
    virtual bool addKeyframeData(
        const std::string& path, long long ms, const NQJXVariant& value, NQJXVec2 inTangent, NQJXVec2 outTangent)
        = 0;
    // False when the stream has no keyframe at ms.
    virtual bool setKeyframeData(const std::string& path, long long ms, const NQJXVariant& value) = 0;
    virtual bool setKeyframesDifference(const std::string& path, const NQJXVariant& value) = 0;
    virtual float keyframeInterpolateRatio(const std::string& path, long long ms, NQJXVariant& from, NQJXVariant& to)
        = 0;
    virtual void removeKeyframeData(const std::string& path, long long ms) = 0;
    virtual void clearKeyFrames(const std::string& path) = 0;
    // An array of {"path": stream path, "defaultValue": [numbers]}.
    virtual void setPropertyJson(const std::string& json) = 0;
    virtual bool getLayerEditableStream(const std::string& path, std::vector<std::string>& streams) = 0;
    virtual void setLayerEnabled(const std::string& path, bool enabled) = 0;
    // The template's music (or the file given to setAudioPath); null when none.
    virtual NQMediaAudio* mediaAudio() = 0;
    virtual void setAudioPath(const std::string& path) = 0;
};

} // namespace NQEdit
