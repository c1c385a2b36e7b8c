#pragma once

#include <string>
#include <vector>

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

    // Sides of 1 to 16384 and rates of 1 to 9000 fps, as a composite's, or 0x0 and 0 for none yet (a document
    // gives them); others are refused, logged. The constructor keeps any value: an edit refuses them.
    void setSize(int width, int height);
    void setFps(int fps);
    void setMipMapEnabled(bool mipmap, bool anisotropy);
    // A type outside the enumeration is refused, logged; so is a sample rate outside kMinSampleRate to
    // kMaxSampleRate. Editing documents are read through the same checks.
    void setTransitionType(NQJXTransitionType type);
    void setPreviewScale(NQJXPreviewScale scale);
    // Also makes the font the process-wide default at once.
    void setDefaultFontFile(const std::string& path);
    void setEnableAudio(bool enable);
    void setAudioSampleRate(int sampleRate) const;
    void setEnableSourceManager(bool enable);
    void setSourceManagerCacheSize(int megabytes);

    // Where files named by editing documents may come from, known before a session reads its first document:
    // relative paths of documents resolve against the document folder, and every file must lie inside it or
    // inside an allowed folder. A session written with a document folder stores paths inside it relative to it.
    void setDocumentFolder(const std::string& folder);
    std::string documentFolder() const;
    void addAllowedRoot(const std::string& folder);
    std::vector<std::string> allowedRoots() const;

    static bool LoadFontFromFolder(const std::string& folder);
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 384000;
    static bool acceptTransitionType(long long type);
    static bool acceptSampleRate(long long rate);

private:
    NQOptionsData* mData;
};

} // namespace NQEdit
