#pragma once

#include <string>

#include "NQJXTypes.h"

namespace NQEdit {

struct NQOptionsData;

// The options of an edit: size, frame rate, audio, filtering, default font, transition arrangement, preview
// scale and the asynchronous source manager. Copies never share their record.
class NQJXOptions {
public:
    NQJXOptions(int width, int height, int fps);
    NQJXOptions(const NQJXOptions& other);
    NQJXOptions& operator=(const NQJXOptions& other);
    virtual ~NQJXOptions();

    // The stored size, or with scaled the preview-scaled size.
    int width(bool scaled) const;
    int height(bool scaled) const;
    int fps() const;
    int sampleRate() const;
    NQJXTransitionType transitionType() const;
    NQJXPreviewScale previewScale() const;
    std::string defaultFont() const;
    bool mipMapEnabled() const;
    bool anisotropyEnabled() const;
    bool audioManagerEnabled() const;
    bool sourceManagerEnabled() const;
    // MiB.
    int sourceManagerCacheSize() const;

    void setSize(int width, int height);
    void setFps(int fps);
    void setMipMapEnabled(bool mipmap, bool anisotropy);
    void setTransitionType(NQJXTransitionType type);
    void setPreviewScale(NQJXPreviewScale scale);
    // Also makes the font the process-wide default at once.
    void setDefaultFontFile(const std::string& path);
    void setEnableAudio(bool enable);
    void setAudioSampleRate(int sampleRate) const;
    void setEnableSourceManager(bool enable);
    void setSourceManagerCacheSize(int megabytes);

    static bool LoadFontFromFolder(const std::string& folder);

private:
    NQOptionsData* mData;
};

} // namespace NQEdit
