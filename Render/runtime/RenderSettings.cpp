/*
 * Keeps the values that steer how one template is rendered, along with a cache of media metadata
 * that is filled by probing a file the first time it is asked for. The font calls are forwarded to
 * a single FontRegistry shared by all settings objects, and constructing an object already
 * registers fonts there. The model paths are shared as well and sit behind a mutex.
 */
#include "runtime/RenderSettings.h"

#include <cmath>
#include <mutex>

#include "media/MetadataProbe.h"
#include "runtime/FontRegistry.h"

namespace NQVideoEngine {
namespace Core {

RenderSettings::RenderSettings()
    : mAudioManager(true)
    , mSourceCache(false)
    , mSourceCacheSize(kDefaultSourceCacheSize)
    , mTextureBudget(kDefaultTextureBudget)
    , mLoopAsset(false)
    , mResolutionRatio(1.0f)
    , mMipmap(false)
    , mAnisotropic(false)
{
    // The list is read at construction, so SetSystemFontFiles has to run earlier to affect what
    // this object registers. Load results are ignored: a missing font file does not stop
    // construction.
    for (const std::string& path : GetSystemFontFiles()) {
        LoadFontFile(path, kSystemFontPriority);
    }
}

void RenderSettings::setAudioManagerEnabled(bool enabled)
{
    mAudioManager = enabled;
}

void RenderSettings::enableSourceCache(bool enable)
{
    mSourceCache = enable;
}

void RenderSettings::setSourceCacheSize(int64_t bytes)
{
    mSourceCacheSize = bytes;
}

void RenderSettings::setSourceCacheSizeInMb(long megabytes)
{
    // The cast comes before the multiplication because long has 32 bits on some platforms: 4096
    // would overflow there, while in 64 bits it gives 4294967296.
    mSourceCacheSize = static_cast<int64_t>(megabytes) * 1048576;
}

void RenderSettings::setTextureBudget(int64_t bytes)
{
    if (bytes > 0) {
        mTextureBudget = bytes;
    }
}

void RenderSettings::setLoopAsset(bool loop)
{
    mLoopAsset = loop;
}

void RenderSettings::setResolutionRatio(ResolutionRatio percent)
{
    // The enumerator's value is the percentage, so ResolutionRatio75 gives 0.75. Dividing by the
    // integer 100 instead would turn 75, 50 and 25 into 0.
    mResolutionRatio = static_cast<float>(static_cast<int>(percent) / 100.0);
}

void RenderSettings::setResolutionRatio(float ratio)
{
    // NaN fails the comparison and is ignored like any value out of range.
    if (ratio > 0 && ratio <= 2.0f) {
        mResolutionRatio = ratio;
    }
}

int RenderSettings::convertByResolutionRatio(int value) const
{
    // Skipping the float conversion keeps large values exact: 16777217 would come back as
    // 16777216.
    if (mResolutionRatio == 1.0f) {
        return value;
    }
    const float scaled = mResolutionRatio * static_cast<float>(value);
    const float nearest = std::round(scaled);
    // The tolerance absorbs float error: a product of 539.9998 counts as 540, where floor alone
    // would give 539. 1081 at ratio 0.75 is 810.75, too far from 811, and becomes 810.
    return static_cast<int>(std::fabs(scaled - nearest) < 0.001f ? nearest : std::floor(scaled));
}

void RenderSettings::enableMipmap(bool mipmap, bool anisotropic)
{
    mMipmap = mipmap;
    mAnisotropic = anisotropic;
}

// ---- media metadata ----

void RenderSettings::addVideoSourceMetadata(const std::string& path, const VideoSourceMetadata& metadata)
{
    // An existing record is overwritten in place, so pointers handed out for this path earlier see
    // the new contents.
    mVideoMetadata[path] = metadata;
}

void RenderSettings::removeVideoSourceMetadata(const std::string& path)
{
    mVideoMetadata.erase(path);
}

VideoSourceMetadata* RenderSettings::findMetadataByName(const std::string& path)
{
    auto it = mVideoMetadata.find(path);
    return it == mVideoMetadata.end() ? nullptr : &it->second;
}

VideoSourceMetadata* RenderSettings::findOrProbe(const std::string& path, bool gif)
{
    // The path alone is the key. Whichever lookup comes first for a path decides how it is probed,
    // and later calls get that record whatever gif says. A std::map does not move its elements on
    // insertion, so the returned pointer survives later probes.
    auto it = mVideoMetadata.find(path);
    if (it == mVideoMetadata.end()) {
        it = mVideoMetadata.emplace(path, gif ? MetadataProbe::gif(path) : MetadataProbe::video(path)).first;
    }
    return &it->second;
}

VideoSourceMetadata* RenderSettings::findVideoMetaData(const std::string& path)
{
    return findOrProbe(path, false);
}

VideoSourceMetadata* RenderSettings::findGifMetaData(const std::string& path)
{
    return findOrProbe(path, true);
}

void RenderSettings::clearVideoSourceMetadata()
{
    mVideoMetadata.clear();
}

// ---- font registry ----

bool RenderSettings::LoadFontFile(const std::string& path, int64_t priority)
{
    return FontRegistry::instance().loadFontFile(path, priority);
}

// Each file is tried and the single results are dropped, so one that fails does not keep the rest
// from loading.
void RenderSettings::LoadFontFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        LoadFontFile(path, kGlyphCountPriority);
    }
}

bool RenderSettings::LoadFontFromFolder(const std::string& folder)
{
    return FontRegistry::instance().loadFontFromFolder(folder);
}

void RenderSettings::LoadSystemFont()
{
    FontRegistry::instance().loadSystemFont();
}

void RenderSettings::SetDefaultFont(const std::string& path)
{
    FontRegistry::instance().setDefaultFont(path);
}

std::string RenderSettings::GetDefaultFontFile()
{
    return FontRegistry::instance().defaultFontFile();
}

FT_Face RenderSettings::GetDefaultFontFace()
{
    return FontRegistry::instance().defaultFontFace();
}

FT_Face RenderSettings::GetFontDefaultFace(const std::string& path)
{
    return FontRegistry::instance().fileFrontFace(path);
}

FT_Face RenderSettings::FindFontFaceByName(
    const std::string& family, const std::string& style, const std::string& postscriptName)
{
    return FontRegistry::instance().findByName(family, style, postscriptName);
}

FT_Face RenderSettings::FindFontFaceByName(
    std::string& outPath, const std::string& family, const std::string& style, const std::string& postscriptName)
{
    return FontRegistry::instance().findByName(outPath, family, style, postscriptName);
}

FT_Face RenderSettings::FindFontFaceByFile(
    const std::string& path, const std::string& family, const std::string& style, const std::string& postscriptName)
{
    return FontRegistry::instance().findByFile(path, family, style, postscriptName);
}

std::deque<FT_Face> RenderSettings::FindFontFaceByScript(const std::string& script)
{
    return FontRegistry::instance().findByScript(script);
}

int RenderSettings::GetFontFaceCount()
{
    return FontRegistry::instance().faceCount();
}

FT_Library RenderSettings::GetFTLibrary()
{
    return FontRegistry::instance().library();
}

// FT_Face and FT_Library values obtained earlier must not be used after this call.
void RenderSettings::ClearFonts()
{
    FontRegistry::instance().clear();
}

std::vector<std::string> RenderSettings::GetSystemFontFiles()
{
    return FontRegistry::instance().systemFontFiles();
}

void RenderSettings::SetSystemFontFiles(const std::vector<std::string>& paths)
{
    FontRegistry::instance().setSystemFontFiles(paths);
}

namespace {

// One mutex guards all three paths; they are read and written only through loadPath and storePath.
struct ModelPaths {
    std::mutex mutex;
    std::string faceDetect;
    std::string faceLandmark;
    std::string skinSeg;
};

ModelPaths& modelPaths()
{
    // Created once, even when several threads arrive together, and not deleted, so the mutex and
    // strings can still be used by code that runs during static destruction.
    static ModelPaths* paths = new ModelPaths;
    return *paths;
}

// The member pointer picks the field, which lets one locked routine serve all three setters.
void storePath(std::string ModelPaths::*member, const std::string& path)
{
    ModelPaths& paths = modelPaths();
    std::lock_guard<std::mutex> lock(paths.mutex);
    paths.*member = path;
}

std::string loadPath(std::string ModelPaths::*member)
{
    ModelPaths& paths = modelPaths();
    std::lock_guard<std::mutex> lock(paths.mutex);
    // The copy is made while the lock is still held; returning a reference would let a caller read
    // the string during an assignment.
    return paths.*member;
}

} // namespace

void RenderSettings::SetFaceDetectModelPath(const std::string& path)
{
    storePath(&ModelPaths::faceDetect, path);
}

void RenderSettings::SetFaceLandmarkModelPath(const std::string& path)
{
    storePath(&ModelPaths::faceLandmark, path);
}

void RenderSettings::SetSkinSegModelPath(const std::string& path)
{
    storePath(&ModelPaths::skinSeg, path);
}

std::string RenderSettings::GetFaceDetectModelPath()
{
    return loadPath(&ModelPaths::faceDetect);
}

std::string RenderSettings::GetFaceLandmarkModelPath()
{
    return loadPath(&ModelPaths::faceLandmark);
}

// Like the other two getters, gives an empty string until the matching setter has run.
std::string RenderSettings::GetSkinSegModelPath()
{
    return loadPath(&ModelPaths::skinSeg);
}

} // namespace Core
} // namespace NQVideoEngine
