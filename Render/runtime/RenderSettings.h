#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "media/VideoSourceMetadata.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;

namespace NQVideoEngine {
namespace Core {

// Render settings of one template (audio, frame preloading, resolution ratio, mipmaps, a media-metadata
// cache) and, process-wide, the font registry and the model file paths. A template's GL state keeps its own
// copy of the settings; change them on the Config before the template is loaded.
class RenderSettings {
public:
    // Whole percentages.
    enum ResolutionRatio {
        ResolutionRatio100 = 100,
        ResolutionRatio75 = 75,
        ResolutionRatio50 = 50,
        ResolutionRatio25 = 25,
    };

    static constexpr int64_t kDefaultSourceCacheSize = 314572800; // 300 MiB
    static constexpr int64_t kDefaultTextureBudget = 536870912; // 512 MiB
    // Priorities of font registration: the default font, the system fonts of the constructor, and the face's
    // glyph count.
    static constexpr int64_t kDefaultFontPriority = INT64_MAX;
    static constexpr int64_t kSystemFontPriority = INT64_MAX - 1;
    static constexpr int64_t kGlyphCountPriority = -1;

    // Defaults; registers the system font files (once per process: a registered file is not opened again).
    RenderSettings();

    // Whether the template gets an audio track manager (on by default).
    bool audioManagerEnabled() const { return mAudioManager; }
    void setAudioManagerEnabled(bool enabled);

    // Frame preloading and its memory budget in bytes (off, 300 MiB).
    bool sourceCacheEnabled() const { return mSourceCache; }
    void enableSourceCache(bool enable);
    int64_t sourceCacheSize() const { return mSourceCacheSize; }
    void setSourceCacheSize(int64_t bytes);
    void setSourceCacheSizeInMb(long megabytes);

    // The texture memory in bytes one template may hold at once (512 MiB): a composition, solid or
    // precomposition whose texture alone would need more is refused at load, and textures asked for beyond it
    // while drawing are handed out at 1 x 1 (logged). Values not above 0 leave it unchanged.
    int64_t textureBudget() const { return mTextureBudget; }
    void setTextureBudget(int64_t bytes);

    bool loopAsset() const { return mLoopAsset; }
    void setLoopAsset(bool loop);

    // The factor by which output sizes are scaled (1.0 by default).
    float resolutionRatio() const { return mResolutionRatio; }
    void setResolutionRatio(ResolutionRatio percent);
    // Accepted in (0, 2]; anything else leaves the ratio unchanged.
    void setResolutionRatio(float ratio);
    // value unchanged at ratio 1.0; else value x ratio (single precision), rounded when within 0.001 of an
    // integer, else floored.
    int convertByResolutionRatio(int value) const;

    // Mipmaps on layer textures, with anisotropic filtering when anisotropic is set as well (both off).
    void enableMipmap(bool mipmap, bool anisotropic);
    bool mipmapEnabled() const { return mMipmap; }
    bool anisotropicEnabled() const { return mAnisotropic; }

    // Media metadata by path. Pointers stay valid until the record is removed, the cache cleared or the
    // settings destroyed.
    void addVideoSourceMetadata(const std::string& path, const VideoSourceMetadata& metadata);
    void removeVideoSourceMetadata(const std::string& path);
    // Never probes.
    VideoSourceMetadata* findMetadataByName(const std::string& path);
    // On a miss the file is probed once and its record (empty when it cannot be opened) kept.
    VideoSourceMetadata* findVideoMetaData(const std::string& path);
    VideoSourceMetadata* findGifMetaData(const std::string& path);
    void clearVideoSourceMetadata();
    const std::map<std::string, VideoSourceMetadata>& videoMetadataCache() const { return mVideoMetadata; }

    // ---- process-wide font registry ----

    // Registers every face of a font file; true when at least one face was recorded for it. A registered path
    // returns true at once whatever the priority.
    static bool LoadFontFile(const std::string& path, int64_t priority);
    static void LoadFontFiles(const std::vector<std::string>& paths);
    // Every entry of the folder and of its sub-folders two levels down; the result of the last registration.
    static bool LoadFontFromFolder(const std::string& folder);
    // The font files fontconfig lists.
    static void LoadSystemFont();
    static void SetDefaultFont(const std::string& path);
    static std::string GetDefaultFontFile();
    // The default font's front face; without one the first system font file is loaded and used.
    static FT_Face GetDefaultFontFace();
    // The front face of a registered file, else null; never loads.
    static FT_Face GetFontDefaultFace(const std::string& path);
    static FT_Face FindFontFaceByName(
        const std::string& family, const std::string& style, const std::string& postscriptName);
    // As above, trying the PostScript name first, and reporting the face's file.
    static FT_Face FindFontFaceByName(
        std::string& outPath, const std::string& family, const std::string& style, const std::string& postscriptName);
    // A face of a registered file by PostScript name, family and style; never loads.
    static FT_Face FindFontFaceByFile(const std::string& path, const std::string& family, const std::string& style,
        const std::string& postscriptName);
    // Faces for the script tag, highest priority first; an empty tag lists every face.
    static std::deque<FT_Face> FindFontFaceByScript(const std::string& script);
    static int GetFontFaceCount();
    // Created on first use; null (logged) when FreeType cannot start.
    static FT_Library GetFTLibrary();
    // Closes every face and the library.
    static void ClearFonts();

    // The font files every settings object registers: a CJK font, then a Latin one; the first is the fallback
    // default font.
    static std::vector<std::string> GetSystemFontFiles();
    static void SetSystemFontFiles(const std::vector<std::string>& paths);

    // Model file paths, stored for callers.
    static void SetFaceDetectModelPath(const std::string& path);
    static void SetFaceLandmarkModelPath(const std::string& path);
    static void SetSkinSegModelPath(const std::string& path);
    static std::string GetFaceDetectModelPath();
    static std::string GetFaceLandmarkModelPath();
    static std::string GetSkinSegModelPath();

private:
    VideoSourceMetadata* findOrProbe(const std::string& path, bool gif);

    bool mAudioManager;
    bool mSourceCache;
    int64_t mSourceCacheSize;
    int64_t mTextureBudget;
    bool mLoopAsset;
    float mResolutionRatio;
    bool mMipmap;
    bool mAnisotropic;
    std::map<std::string, VideoSourceMetadata> mVideoMetadata;
};

} // namespace Core
} // namespace NQVideoEngine
