/*
 * Gives a source the face landmarks of its shown frame from one of two origins: a live tracker
 * reached through functions the host installs, or face data recorded in the resource. A live
 * handle takes precedence while it is set, and the recorded data is then not consulted even when
 * the tracker yields no faces. Recorded lookups use the media time the source last showed.
 */
#include "media/AVSourceFaceHooks.h"

#include <cstdlib>

#include "media/AVSource.h"
#include "media/FaceDataSequenceProvider.h"
#include "media/FaceLandmarkKeyFrame.h"
#include "media/Resource.h"

namespace NQVideoEngine {
namespace Core {

static_assert(sizeof(MediaFlowFunc) == 8 * sizeof(void*), "eight pointer-sized slots");

MediaFlowFunc::MediaFlowFunc()
    : reserved{}
    , faceCount(nullptr)
    , faceLandmark(nullptr)
{
}

MediaFlowFunc* MediaFlowFunc::instance()
{
    static MediaFlowFunc* table = new MediaFlowFunc;
    return table;
}

void AVSource::addFaceLandmarkDetection(bool, int param)
{
    // Stored even when the resource has no face data; a provider attached earlier then stays as
    // well.
    mFaceLandmarkParam = param;
    if (mResource == nullptr || mResource->faceData.empty()) {
        return;
    }
    auto* provider = new FaceDataSequenceProvider(mResource->faceData);
    delete mFaceDataProvider;
    mFaceDataProvider = nullptr;
    // An unusable recording leaves the source without a provider, since the previous one is
    // already deleted.
    if (provider->isValid()) {
        mFaceDataProvider = provider;
    } else {
        delete provider;
    }
}

void AVSource::removeFaceLandmarkDetection()
{
    // One call detaches one origin: with a live handle set, the recorded provider survives and
    // takes over again.
    if (mLiveLandmarkHandle != nullptr) {
        // The handle is the host's.
        mLiveLandmarkHandle = nullptr;
        return;
    }
    delete mFaceDataProvider;
    mFaceDataProvider = nullptr;
}

bool AVSource::hasFaceLandmarkGraph() const
{
    return mLiveLandmarkHandle != nullptr || mFaceDataProvider != nullptr;
}

std::vector<FaceLandmarkKeyFrame> AVSource::getCurrentFaceLandmark()
{
    std::vector<FaceLandmarkKeyFrame> faces;
    if (mLiveLandmarkHandle != nullptr) {
        MediaFlowFunc* host = MediaFlowFunc::instance();
        if (host->faceCount == nullptr || host->faceLandmark == nullptr) {
            return faces;
        }
        const int32_t count = host->faceCount(mLiveLandmarkHandle);
        for (int32_t i = 0; i < count; ++i) {
            // Reset for each face, so that an output the host leaves alone is null and harmless to
            // free.
            float* points = nullptr;
            int32_t values = 0;
            void* extra = nullptr;
            host->faceLandmark(mLiveLandmarkHandle, i, &points, &values, &extra);
            if (points != nullptr) {
                FaceLandmarkKeyFrame face;
                if (values > 0) {
                    face.landmarks.assign(points, points + values);
                }
                faces.push_back(std::move(face));
            }
            free(points);
            free(extra);
        }
        return faces;
    }
    if (mFaceDataProvider != nullptr) {
        // Cut to whole milliseconds: 1.2345 s asks for 1234, and the -1000 of a source with
        // nothing decoded asks for 0.
        const uint64_t ms = mLastSourceSeconds > 0 ? static_cast<uint64_t>(1000.0 * mLastSourceSeconds) : 0;
        faces = mFaceDataProvider->getFrameLandmark(ms);
    }
    return faces;
}

std::shared_ptr<GLTexture> AVSource::getSkinSegMask(AVSourceUser*, const std::shared_ptr<GLTexture>&)
{
    return nullptr;
}

void AVSource::clearFaceDataWindow()
{
    if (mFaceDataProvider != nullptr) {
        mFaceDataProvider->clear();
    }
}

} // namespace Core
} // namespace NQVideoEngine
