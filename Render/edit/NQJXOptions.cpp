/*
 * Keeps the settings of an edit in a heap-held NQOptionsData record that belongs to one
 * NQJXOptions object, so that copies are independent. The setters call NQEditChanged first, even
 * when the value is then refused, and a refused value leaves the old one in place. The constructor
 * stores its size and frame rate unchecked. The two font methods also reach RenderSettings, which
 * lies outside the record.
 */
#include "edit/include/NQJXOptions.h"

#include <atomic>
#include <cmath>

#include "edit/NQEditGeneration.h"
#include "edit/NQUtilTools.h"
#include "runtime/RenderSettings.h"

namespace NQEdit {

// An int read by a thread other than the one that sets it (a session's audio output mixes on the caller's
// thread); copied by value with the record.
struct SharedInt {
    explicit SharedInt(int v)
        : value(v)
    {
    }
    // std::atomic cannot be copied, so the value is loaded and stored by hand. Without this the
    // implicit copy constructor of NQOptionsData would be deleted.
    SharedInt(const SharedInt& other)
        : value(other.value.load())
    {
    }
    SharedInt& operator=(const SharedInt& other)
    {
        value.store(other.value.load());
        return *this;
    }
    std::atomic<int> value;
};

struct NQOptionsData {
    int width = 0;
    int height = 0;
    int fps = 30;
    bool audioEnabled = true;
    SharedInt sampleRate{44100};
    bool mipmap = false;
    bool anisotropy = false;
    std::string defaultFont;
    NQJXTransitionType transitionType = NQJXTransitionTypeOverlap;
    NQJXPreviewScale previewScale = NQJXPreviewScale100;
    bool sourceManagerEnabled = false;
    int sourceManagerCacheSize = 300;
    std::string documentFolder;
    std::vector<std::string> allowedRoots;
};

namespace {

// scale is a percentage, and 100 returns size untouched. Otherwise the result is rounded down
// after 0.001 is added: 1079 at 75 gives 80925 / 100 = 809.25 and then 809.
int scaledSize(int size, int scale)
{
    if (scale == 100) {
        return size;
    }
    const float quotient = static_cast<float>(scale * size) / 100.0f;
    return static_cast<int>(std::floor(static_cast<double>(quotient) + 0.001));
}

} // namespace

NQJXOptions::NQJXOptions(int width, int height, int fps)
    : mData(new NQOptionsData)
{
    mData->width = width;
    mData->height = height;
    mData->fps = fps;
}

NQJXOptions::NQJXOptions(const NQJXOptions& other)
    : mData(new NQOptionsData(*other.mData))
{
}

NQJXOptions& NQJXOptions::operator=(const NQJXOptions& other)
{
    NQEditChanged();
    if (this != &other) {
        // The copy is made before the old record is deleted, so an allocation that throws leaves
        // this object as it was.
        NQOptionsData* copy = new NQOptionsData(*other.mData);
        delete mData;
        mData = copy;
    }
    return *this;
}

NQJXOptions::~NQJXOptions()
{
    delete mData;
}

int NQJXOptions::width(bool scaled) const
{
    return scaled ? scaledSize(mData->width, mData->previewScale) : mData->width;
}

int NQJXOptions::height(bool scaled) const
{
    return scaled ? scaledSize(mData->height, mData->previewScale) : mData->height;
}

int NQJXOptions::fps() const
{
    return mData->fps;
}

int NQJXOptions::sampleRate() const
{
    return mData->sampleRate.value.load();
}

NQJXTransitionType NQJXOptions::transitionType() const
{
    return mData->transitionType;
}

NQJXPreviewScale NQJXOptions::previewScale() const
{
    return mData->previewScale;
}

std::string NQJXOptions::defaultFont() const
{
    return mData->defaultFont;
}

bool NQJXOptions::mipMapEnabled() const
{
    return mData->mipmap;
}

bool NQJXOptions::anisotropyEnabled() const
{
    return mData->anisotropy;
}

bool NQJXOptions::audioManagerEnabled() const
{
    return mData->audioEnabled;
}

bool NQJXOptions::sourceManagerEnabled() const
{
    return mData->sourceManagerEnabled;
}

int NQJXOptions::sourceManagerCacheSize() const
{
    return mData->sourceManagerCacheSize;
}

void NQJXOptions::setSize(int width, int height)
{
    NQEditChanged();
    // 0 x 0 skips the checks and is stored as given. As soon as one side is not 0 the pair goes
    // through acceptSide, 1280 x 0 included, and a refusal keeps both old sides, not a mix.
    if ((width != 0 || height != 0)
        && !(NQUtilTools::acceptSide("options width", width) && NQUtilTools::acceptSide("options height", height))) {
        return;
    }
    mData->width = width;
    mData->height = height;
}

void NQJXOptions::setFps(int fps)
{
    NQEditChanged();
    // A rate of 0 is stored without a check.
    if (fps != 0 && !NQUtilTools::acceptFrameRate("options frame rate", fps)) {
        return;
    }
    mData->fps = fps;
}

void NQJXOptions::setMipMapEnabled(bool mipmap, bool anisotropy)
{
    NQEditChanged();
    mData->mipmap = mipmap;
    mData->anisotropy = anisotropy;
}

// The wide parameter lets a number be range-checked before it is narrowed to the enum;
// acceptSampleRate does the same for int.
bool NQJXOptions::acceptTransitionType(long long type)
{
    return NQUtilTools::acceptEnum(
        "transition type", static_cast<double>(type), NQJXTransitionTypeOverlap, NQJXTransitionTypeAbut);
}

bool NQJXOptions::acceptSampleRate(long long rate)
{
    return NQUtilTools::acceptWithin(
        "audio sample rate", static_cast<double>(rate), static_cast<double>(kMinSampleRate), kMaxSampleRate);
}

void NQJXOptions::setTransitionType(NQJXTransitionType type)
{
    NQEditChanged();
    if (!acceptTransitionType(type)) {
        return;
    }
    mData->transitionType = type;
}

void NQJXOptions::setPreviewScale(NQJXPreviewScale scale)
{
    NQEditChanged();
    mData->previewScale = scale;
}

void NQJXOptions::setDefaultFontFile(const std::string& path)
{
    NQEditChanged();
    mData->defaultFont = path;
    // This call reaches beyond the object. Copying or assigning options carries the path along in
    // the record but does not repeat the call.
    NQVideoEngine::Core::RenderSettings::SetDefaultFont(path);
}

void NQJXOptions::setEnableAudio(bool enable)
{
    NQEditChanged();
    mData->audioEnabled = enable;
}

// Can be const because the record behind mData changes and the pointer does not, so a holder of
// const options can still change the rate.
void NQJXOptions::setAudioSampleRate(int sampleRate) const
{
    NQEditChanged();
    if (!acceptSampleRate(sampleRate)) {
        return;
    }
    mData->sampleRate.value.store(sampleRate);
}

void NQJXOptions::setEnableSourceManager(bool enable)
{
    NQEditChanged();
    mData->sourceManagerEnabled = enable;
}

void NQJXOptions::setSourceManagerCacheSize(int megabytes)
{
    NQEditChanged();
    mData->sourceManagerCacheSize = megabytes;
}

void NQJXOptions::setDocumentFolder(const std::string& folder)
{
    NQEditChanged();
    mData->documentFolder = folder;
}

std::string NQJXOptions::documentFolder() const
{
    return mData->documentFolder;
}

void NQJXOptions::addAllowedRoot(const std::string& folder)
{
    NQEditChanged();
    // An empty folder is ignored; a folder added twice is kept twice.
    if (!folder.empty()) {
        mData->allowedRoots.push_back(folder);
    }
}

std::vector<std::string> NQJXOptions::allowedRoots() const
{
    return mData->allowedRoots;
}

bool NQJXOptions::LoadFontFromFolder(const std::string& folder)
{
    NQEditChanged();
    return NQVideoEngine::Core::RenderSettings::LoadFontFromFolder(folder);
}

} // namespace NQEdit
