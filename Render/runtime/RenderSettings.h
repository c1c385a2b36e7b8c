#pragma once

#include <string>

namespace NQVideoEngine {
namespace Core {

// Render settings of a template: output scale, filtering of layer textures, audio.
class RenderSettings {
public:
    RenderSettings();

    // Process-wide paths of the face-detection and face-landmark models (not checked for existence).
    static void SetFaceDetectModelPath(const std::string& path);
    static void SetFaceLandmarkModelPath(const std::string& path);
    static std::string faceDetectModelPath();
    static std::string faceLandmarkModelPath();

    // The factor by which output sizes are scaled (1.0 by default).
    float resolutionRatio() const { return mResolutionRatio; }
    void setResolutionRatio(float ratio);
    // value unchanged at ratio 1.0; else value x ratio, rounded when within 0.001 of an integer, else floored.
    int convertByResolutionRatio(int value) const;

    // Mipmaps on layer textures, with anisotropic filtering when anisotropic is set as well (both off).
    void enableMipmap(bool mipmap, bool anisotropic);
    bool mipmapEnabled() const { return mMipmap; }
    bool anisotropicEnabled() const { return mAnisotropic; }

    // Whether the template gets an audio track manager (on by default).
    bool audioManagerEnabled() const { return mAudioManager; }
    void setAudioManagerEnabled(bool enabled);

private:
    float mResolutionRatio;
    bool mMipmap;
    bool mAnisotropic;
    bool mAudioManager;
};

} // namespace Core
} // namespace NQVideoEngine
