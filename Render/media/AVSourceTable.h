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
class RenderComp;
class TextSourceProvider;

// The sources of one template by key, owned by the table and guarded by its own lock. The factories return the
// key they registered under.
class AVSourceTable {
public:
    AVSourceTable();
    ~AVSourceTable();
    AVSourceTable(const AVSourceTable&) = delete;
    AVSourceTable& operator=(const AVSourceTable&) = delete;

    // Registers the source under its key; an existing key keeps its source and the new one is dropped.
    std::string addSource(std::unique_ptr<AVSource> source);
    AVSource* source(const std::string& key);
    std::map<std::string, AVSource*> allSources();
    // Takes the key out; the source is deleted when asked, else left to whoever holds it.
    void removeSource(const std::string& key, bool deleteSource);
    // A copy of the source under a new key; empty for an unknown key.
    std::string duplicateSource(const std::string& key);

    std::string createSolidSource(
        const ColorT<float>& color, int width, int height, const std::string& key, const std::string& assetJson);
    std::string createCompSource(RenderComp* comp, const std::string& key, const std::string& assetJson);
    std::string createTextSource(
        const std::shared_ptr<TextSourceProvider>& provider, const std::string& key, const std::string& assetJson);
    std::string createTextureSource(
        const std::shared_ptr<GLTexture>& texture, ColorFormat format, int width, int height, const std::string& key);

private:
    std::mutex mMutex;
    std::map<std::string, std::unique_ptr<AVSource>> mSources;
};

} // namespace Core
} // namespace NQVideoEngine
