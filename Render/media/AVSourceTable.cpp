#include "media/AVSourceTable.h"

#include "core/Unique.h"
#include "media/AVSource.h"

namespace NQVideoEngine {
namespace Core {

AVSourceTable::AVSourceTable() = default;

AVSourceTable::~AVSourceTable() = default;

std::string AVSourceTable::addSource(std::unique_ptr<AVSource> source)
{
    if (!source || source->key().empty()) {
        return std::string();
    }
    const std::string key = source->key();
    std::lock_guard<std::mutex> lock(mMutex);
    mSources.emplace(key, std::move(source));
    return key;
}

AVSource* AVSourceTable::source(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mSources.find(key);
    return it != mSources.end() ? it->second.get() : nullptr;
}

std::map<std::string, AVSource*> AVSourceTable::allSources()
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::map<std::string, AVSource*> all;
    for (const auto& entry : mSources) {
        all[entry.first] = entry.second.get();
    }
    return all;
}

void AVSourceTable::removeSource(const std::string& key, bool deleteSource)
{
    std::unique_ptr<AVSource> removed;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mSources.find(key);
        if (it == mSources.end()) {
            return;
        }
        removed = std::move(it->second);
        mSources.erase(it);
    }
    if (!deleteSource) {
        removed.release();
    }
}

std::string AVSourceTable::duplicateSource(const std::string& key)
{
    std::unique_ptr<AVSource> copy;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mSources.find(key);
        if (it == mSources.end()) {
            return std::string();
        }
        copy = it->second->duplicate(Unique::GenerateID());
    }
    return addSource(std::move(copy));
}

std::string AVSourceTable::createSolidSource(
    const ColorT<float>& color, int width, int height, const std::string& key, const std::string& assetJson)
{
    std::unique_ptr<AVSource> source = AVSource::solid(key, color, width, height);
    source->setConfiguration(assetJson);
    return addSource(std::move(source));
}

std::string AVSourceTable::createCompSource(RenderComp* comp, const std::string& key, const std::string& assetJson)
{
    std::unique_ptr<AVSource> source = AVSource::composition(key, comp);
    source->setConfiguration(assetJson);
    return addSource(std::move(source));
}

std::string AVSourceTable::createTextSource(
    const std::shared_ptr<TextSourceProvider>& provider, const std::string& key, const std::string& assetJson)
{
    std::unique_ptr<AVSource> source = AVSource::text(key, provider);
    source->setConfiguration(assetJson);
    return addSource(std::move(source));
}

std::string AVSourceTable::createTextureSource(
    const std::shared_ptr<GLTexture>& texture, ColorFormat format, int width, int height, const std::string& key)
{
    return addSource(AVSource::texture(key, texture, format, width, height));
}

} // namespace Core
} // namespace NQVideoEngine
