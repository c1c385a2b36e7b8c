/*
 * Keeps a tree's sources by key and builds new ones from a resource, a colour, a composition, a
 * text provider or a texture. The factories and duplication pass each new source through one
 * adoption step, which settles whether it is registered or deleted. Pointers handed out are used
 * without the lock, so they last only until their source is removed or the table is cleared.
 */
#include "media/AVSourceTable.h"

#include <vector>

#include "media/AVSource.h"
#include "media/RenderCompResource.h"
#include "media/SolidResource.h"
#include "media/TextResource.h"
#include "media/TextureResource.h"

namespace NQVideoEngine {
namespace Core {

AVSourceTable::AVSourceTable(AVSourceHost* manager)
    : mManager(manager)
{
}

AVSourceTable::~AVSourceTable()
{
    clear();
}

bool AVSourceTable::insert(AVSource* source)
{
    if (source == nullptr || source->key().empty()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // emplace leaves an existing entry untouched, so a refused source is not linked to this table.
    if (!mSources.emplace(source->key(), source).second) {
        return false;
    }
    source->mTable = this;
    return true;
}

AVSource* AVSourceTable::source(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mSources.find(key);
    return it != mSources.end() ? it->second : nullptr;
}

std::map<std::string, AVSource*> AVSourceTable::allSources()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mSources;
}

void AVSourceTable::removeSource(const std::string& key, bool deleteSource)
{
    if (key.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mSources.find(key);
    if (it == mSources.end()) {
        return;
    }
    AVSource* removed = it->second;
    if (deleteSource) {
        delete removed;
    } else if (removed != nullptr) {
        // The source outlives its entry, so its link to the table is cut.
        removed->mTable = nullptr;
    }
    mSources.erase(it);
}

void AVSourceTable::clear()
{
    std::map<std::string, AVSource*> sources;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The map is emptied under the lock but the sources are deleted after it is released, so a
        // destructor that comes back to this table finds no entries and does not block.
        sources.swap(mSources);
    }
    for (auto& entry : sources) {
        delete entry.second;
    }
}

std::string AVSourceTable::duplicateSource(const std::string& key)
{
    if (mDuplicateKeys != nullptr) {
        auto mapped = mDuplicateKeys->find(key);
        // An earlier copy is reused only while it is still registered; otherwise a new copy is
        // made and its key replaces the old entry.
        if (mapped != mDuplicateKeys->end() && source(mapped->second) != nullptr) {
            return mapped->second;
        }
    }
    AVSource* original = source(key);
    if (original == nullptr) {
        return std::string();
    }
    AVSource* copy = adopt(new AVSource(*original));
    if (copy == nullptr) {
        return std::string();
    }
    if (mDuplicateKeys != nullptr) {
        (*mDuplicateKeys)[key] = copy->key();
    }
    return copy->key();
}

AVSource* AVSourceTable::adopt(AVSource* made)
{
    // The constructor may have registered the source already, and insert would then fail on the
    // source's own key, so the lookup comes first. An empty or taken key ends in deletion.
    if (source(made->key()) == made || insert(made)) {
        return made;
    }
    delete made;
    return nullptr;
}

std::string AVSourceTable::createSourceWithResource(Resource* resource, const std::string& key)
{
    AVSource* made = adopt(new AVSource(key, mManager, resource));
    // With a taken key the caller still gets that key back, and it names the source registered
    // earlier.
    return made != nullptr ? made->key() : key;
}

std::string AVSourceTable::createSourceWithConfig(
    Resource* resource, const std::string& key, const std::string& configJson)
{
    const std::string made = createSourceWithResource(resource, key);
    // For a taken key the configuration therefore lands on the earlier source; an empty key finds
    // none and is skipped.
    if (AVSource* source = this->source(made)) {
        source->setConfigJson(configJson);
    }
    return made;
}

std::string AVSourceTable::createSolidSource(
    const ColorT<float>& color, int width, int height, const std::string& key, const std::string& configJson)
{
    // A local resource is enough here and in the factories below, because the source copies it
    // while being constructed.
    SolidResource resource(width, height, color);
    return createSourceWithConfig(&resource, key, configJson);
}

std::string AVSourceTable::createCompSource(AVSourceComp* comp, const std::string& key, const std::string& configJson)
{
    RenderCompResource resource(comp);
    return createSourceWithConfig(&resource, key, configJson);
}

std::string AVSourceTable::createTextSource(
    const std::shared_ptr<TextSourceProvider>& provider, const std::string& key, const std::string& configJson)
{
    TextResource resource(provider);
    return createSourceWithConfig(&resource, key, configJson);
}

std::string AVSourceTable::createTextureSource(
    const std::shared_ptr<GLTexture>& texture, ColorFormat format, int width, int height, const std::string& key)
{
    TextureResource resource(texture, width, height, format);
    return createSourceWithResource(&resource, key);
}

} // namespace Core
} // namespace NQVideoEngine
