#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/ColorT.h"
#include "gl/ColorFormat.h"

namespace NQVideoEngine {
namespace Core {

class AVSource;
class GLTexture;
class AVSourceComp;
class AVSourceHost;
class Resource;
class TextSourceProvider;

// The sources of one render tree by key, owned by the table and guarded by its own lock. A key is never taken
// over: the first source registered under it stays. The factories return the key they made the source under.
class AVSourceTable {
public:
    // The manager the sources are made for (null: a tree without one).
    explicit AVSourceTable(AVSourceHost* manager = nullptr);
    // Deletes the sources still registered, in key order.
    ~AVSourceTable();
    AVSourceTable(const AVSourceTable&) = delete;
    AVSourceTable& operator=(const AVSourceTable&) = delete;

    // Takes the source over when its key is free; false (the source stays the caller's) otherwise.
    bool insert(AVSource* source);
    AVSource* source(const std::string& key);
    std::map<std::string, AVSource*> allSources();
    // Takes the key out; the source is deleted when asked, else left to whoever holds it.
    void removeSource(const std::string& key, bool deleteSource);
    // Deletes every source, in key order.
    void clear();
    // A copy of the source under a new key; empty for an unknown key. While a key map is set, a key already in
    // it gives its earlier copy and every new copy is entered.
    std::string duplicateSource(const std::string& key);
    std::map<std::string, std::string>* duplicateKeys() const { return mDuplicateKeys; }
    void setDuplicateKeys(std::map<std::string, std::string>* keys) { mDuplicateKeys = keys; }

    // A source over a copy of the resource (the caller keeps its own); returns the key.
    std::string createSourceWithResource(Resource* resource, const std::string& key);
    std::string createSolidSource(
        const ColorT<float>& color, int width, int height, const std::string& key, const std::string& configJson);
    std::string createCompSource(AVSourceComp* comp, const std::string& key, const std::string& configJson);
    std::string createTextSource(
        const std::shared_ptr<TextSourceProvider>& provider, const std::string& key, const std::string& configJson);
    std::string createTextureSource(
        const std::shared_ptr<GLTexture>& texture, ColorFormat format, int width, int height, const std::string& key);

private:
    // A source just made: registered (by its manager or here), or deleted when its key was taken already.
    AVSource* adopt(AVSource* source);
    // createSourceWithResource, then the configuration set on the source under the returned key.
    std::string createSourceWithConfig(Resource* resource, const std::string& key, const std::string& configJson);

    AVSourceHost* mManager;
    std::mutex mMutex;
    std::map<std::string, AVSource*> mSources;
    std::map<std::string, std::string>* mDuplicateKeys = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
