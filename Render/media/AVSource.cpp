#include "media/AVSource.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gl/GLTexture.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

namespace {

uint8_t toByte(float v)
{
    return static_cast<uint8_t>(std::lround(std::max(0.0f, std::min(1.0f, v)) * 255.0f));
}

} // namespace

AVSource::AVSource(const std::string& key, AVSourceType type)
    : mKey(key)
    , mType(type)
{
}

AVSource::AVSource(const AVSource& other)
    : mKey(other.mKey)
    , mType(other.mType)
    , mSize(other.mSize)
    , mColor(other.mColor)
    , mFormat(other.mFormat)
    , mComp(other.mComp)
    , mTextProvider(other.mTextProvider)
    , mConfiguration(other.mConfiguration)
{
    // A texture drawn by another owner is shared; one the source made itself is made again.
    if (!other.mOwnsTexture) {
        mTexture = other.mTexture;
    }
}

AVSource::~AVSource()
{
    if (mOwnsTexture && mTexture) {
        DeleteTexture(*mTexture);
    }
}

std::unique_ptr<AVSource> AVSource::solid(const std::string& key, const ColorT<float>& color, int width, int height)
{
    std::unique_ptr<AVSource> source(new AVSource(key, AVSourceTypeSolid));
    source->mColor = color;
    source->mSize = Vec2i(width, height);
    return source;
}

std::unique_ptr<AVSource> AVSource::composition(const std::string& key, RenderComp* comp)
{
    std::unique_ptr<AVSource> source(new AVSource(key, AVSourceTypeComposition));
    source->mComp = comp;
    return source;
}

std::unique_ptr<AVSource> AVSource::texture(
    const std::string& key, const std::shared_ptr<GLTexture>& texture, ColorFormat format, int width, int height)
{
    std::unique_ptr<AVSource> source(new AVSource(key, AVSourceTypeTexture));
    source->mTexture = texture;
    source->mFormat = format;
    source->mSize = Vec2i(width, height);
    return source;
}

std::unique_ptr<AVSource> AVSource::text(const std::string& key, const std::shared_ptr<TextSourceProvider>& provider)
{
    std::unique_ptr<AVSource> source(new AVSource(key, AVSourceTypeText));
    source->mTextProvider = provider;
    return source;
}

std::unique_ptr<AVSource> AVSource::duplicate(const std::string& key) const
{
    std::unique_ptr<AVSource> copy(new AVSource(*this));
    copy->mKey = key;
    return copy;
}

bool AVSource::isValid() const
{
    switch (mType) {
    case AVSourceTypeSolid:
        return mSize.x > 0 && mSize.y > 0;
    case AVSourceTypeComposition:
        return mComp != nullptr;
    case AVSourceTypeText:
        return mTextProvider != nullptr;
    case AVSourceTypeTexture:
        return true;
    default:
        return false;
    }
}

bool AVSource::hasAnimatedSource() const
{
    return mType == AVSourceTypeComposition && mComp != nullptr && mComp->hasAnimation();
}

int AVSource::width(const RenderAVLayer* layer) const
{
    int w = mSize.x;
    if (w == 0 && mType == AVSourceTypeComposition && mComp != nullptr) {
        w = mComp->compWidth(false);
    }
    return layer != nullptr ? layer->convertByResolutionRatio(w) : w;
}

int AVSource::height(const RenderAVLayer* layer) const
{
    int h = mSize.y;
    if (h == 0 && mType == AVSourceTypeComposition && mComp != nullptr) {
        h = mComp->compHeight(false);
    }
    return layer != nullptr ? layer->convertByResolutionRatio(h) : h;
}

TimeUnit AVSource::sourceDuration() const
{
    if (mType == AVSourceTypeComposition && mComp != nullptr) {
        return mComp->compDuration();
    }
    const double fps = mComp != nullptr ? mComp->frameRate() : 30.0;
    return TimeUnit(1LL, fps > 0 ? fps : 30.0);
}

void AVSource::useThisSource(RenderAVLayer* layer)
{
    if (layer != nullptr) {
        mUsers.insert(layer);
    }
}

void AVSource::unuseThisSource(RenderAVLayer* layer)
{
    mUsers.erase(layer);
}

void AVSource::unload(RenderAVLayer* layer)
{
    for (RenderAVLayer* user : mUsers) {
        if (user != layer) {
            return;
        }
    }
    if (mOwnsTexture && mTexture) {
        DeleteTexture(*mTexture);
        mTexture.reset();
        mOwnsTexture = false;
    }
    if (mType == AVSourceTypeComposition) {
        mTexture.reset();
        mCachedForOIT = false;
    }
}

void AVSource::makeSolidTexture(RenderAVLayer*)
{
    if (mTexture || mSize.x <= 0 || mSize.y <= 0) {
        return;
    }
    const float a = std::max(0.0f, std::min(1.0f, mColor.a));
    const uint8_t pixel[4] = {toByte(mColor.r * a), toByte(mColor.g * a), toByte(mColor.b * a), toByte(a)};
    std::vector<uint8_t> data(static_cast<size_t>(mSize.x) * static_cast<size_t>(mSize.y) * 4);
    for (size_t i = 0; i < data.size(); i += 4) {
        std::copy(pixel, pixel + 4, data.begin() + static_cast<std::ptrdiff_t>(i));
    }
    mTexture = std::make_shared<GLTexture>(CreateTexture(mSize.x, mSize.y, true, data.data()));
    mOwnsTexture = mTexture->id != 0;
    if (!mOwnsTexture) {
        mTexture.reset();
    }
}

void AVSource::update(RenderAVLayer* layer, const TimeUnit& sourceTime, bool draw)
{
    switch (mType) {
    case AVSourceTypeSolid:
        makeSolidTexture(layer);
        break;
    case AVSourceTypeComposition:
        if (mComp == nullptr) {
            break;
        }
        mComp->setCurrentOwner(layer);
        mComp->setCurrentCompTime(sourceTime);
        if (draw && !(mCacheForOIT && mCachedForOIT)) {
            mComp->draw(nullptr, sourceTime);
            mTexture = mComp->getOutputTexture();
            mCachedForOIT = mCacheForOIT;
        }
        break;
    default:
        break;
    }
}

std::shared_ptr<GLTexture> AVSource::glTexture() const
{
    return isValid() ? mTexture : nullptr;
}

void AVSource::setMainTexture(const std::shared_ptr<GLTexture>& texture)
{
    if (mOwnsTexture && mTexture) {
        DeleteTexture(*mTexture);
    }
    mOwnsTexture = false;
    mTexture = texture;
}

void AVSource::setCacheCompTextureForOIT(bool on)
{
    mCacheForOIT = on;
    if (!on) {
        mCachedForOIT = false;
    }
}

void AVSource::generateSourceTime(
    RenderAVLayer*, const TimeUnit& sourceTime, std::map<std::string, std::vector<double>>& times)
{
    times[mKey].push_back(sourceTime.seconds());
}

} // namespace Core
} // namespace NQVideoEngine
