#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gl/GLPixelReader.h"
#include "runtime/DynamicConstructResult.h"
#include "runtime/LostPictures.h"
#include "runtime/RenderManager.h"
#include "template/ConfigType.h"

namespace NQVideoEngine {
namespace Core {

class CameraTemplateManager;
class FilterManager;
class StickerManager;
class DynamicComp;
class DynamicSegmentComp;
class DynamicSourceComp;
class RenderAVLayer;

// The caller's player of one template: loads the template of a Config into its own render tree when it is
// constructed, then draws it frame by frame into a texture, a framebuffer or memory. Every call runs on the
// caller's thread with the GL context current; other threads that touch the player between frames hold
// drawLock().
class RenderContext : public RenderManager {
public:
    // Builds the render tree of a template folder into the context; false when the template cannot be built.
    using TemplateLoader = std::function<bool(RenderContext& context, Config& config)>;

    // The compositions a loader made for a dynamic template (owned by the composition table).
    struct DynamicTemplateComps {
        std::vector<DynamicSourceComp*> sources;
        std::vector<DynamicSegmentComp*> segments; // template order
        DynamicSegmentComp* entrance = nullptr;
        DynamicSegmentComp* exit = nullptr;
        DynamicComp* foreground = nullptr;
        DynamicComp* background = nullptr;
    };

    // The loader of a template format; an empty function removes it. Process-wide.
    static void registerTemplateLoader(ConfigType format, TemplateLoader loader);
    static bool hasTemplateLoader(ConfigType format);

    // A context that fails to load stays invalid, with a duration of 0 frames.
    RenderContext(Config* config, void* glContext, bool flipVertical, unsigned outputTexture, int outputFramebuffer);
    RenderContext(Config* config, bool flipVertical, unsigned outputTexture, int outputFramebuffer);
    ~RenderContext() override;

    // Whether a context loads the config's template (its texture budget, nesting and every other check of the
    // load); a dynamic template given no files, which no context plays, is taken when it has a segment to place
    // files in.
    static bool TemplateLoads(Config* config);
    // The same; a template that loads also gives the pictures whose files the resolver refused (outside the folder,
    // a pipe), which its player can never show, in refused.
    static bool TemplateLoads(Config* config, std::vector<LostPictures::Entry>& refused);
    // The pictures the player was asked to show and did not make, and those its layers can never show, through
    // every nested composition. Call between frames.
    std::vector<LostPictures::Entry> lostPictures();

    DynamicConstructResult* dynamicConstructResult(unsigned long index) override;
    using RenderManager::draw;
    void draw() override;
    void draw(bool contentChanged) override;
    void handleConfigReplaceJson(TextPainter textPainter) override;

    // Draws the current frame with the output flipped and reads it back: width x height x 4 bytes (RGBA or
    // BGRA, premultiplied) from malloc that the caller frees. The sizes are the config's output size. Null on
    // an invalid context or when the frame cannot be read.
    unsigned char* drawToMemory(int& width, int& height, bool rgba);
    // The same frame into the caller's memory of width x height x 4 bytes, which must be the config's output
    // size; the composed picture is read straight into it when the output step would only copy it. False (a
    // logged error) on an invalid context, another size or a failed read.
    bool drawIntoMemory(unsigned char* out, int width, int height, bool rgba);
    // Binds the main composition's final destination for reading, without clearing; endReadContent restores
    // the previous one.
    void beginReadContent();
    void endReadContent();

    // Each replaceable asset's key of a normal template to the source now registered under it (null when none is).
    const std::map<std::string, AVSource*>& getReplaceSourceMap();

    // The template kinds laid over the player's own content; owned by the context.
    FilterManager* filterManager() const { return mFilterManager; }
    StickerManager* stickerManager() const { return mStickerManager; }
    CameraTemplateManager* cameraTemplateManager() const { return mCameraTemplateManager; }

    // ---- dynamic templates ----

    // Handed over by the loader of a dynamic template before the construction runs.
    void setDynamicTemplateComps(const DynamicTemplateComps& comps);
    // Lays out copies of the segments with the files on the main composition; false, with nothing changed,
    // unless the template is dynamic with a segment and there is a file.
    bool constructDynamicCompWithFiles(const std::vector<JxReplaceableAssetInfo>& files);
    // Places a copy of segment with the files at cursor (moved past it) and returns the main composition's
    // layer showing it; layers gets the copy's layer of each file.
    RenderAVLayer* addNewSegmentLayer(TimeUnit& cursor, DynamicSegmentComp* segment,
        const std::vector<JxReplaceableAssetInfo>& files, std::vector<RenderAVLayer*>* layers);
    // The first available segment with n slots, in template order.
    DynamicSegmentComp* getRandomSegmentSupportNumOfSource(int n);
    DynamicSegmentComp* entranceComp() const { return mDynamic.entrance; }
    DynamicSegmentComp* exitComp() const { return mDynamic.exit; }
    DynamicComp* foregroundComp() const { return mDynamic.foreground; }
    DynamicComp* backgroundComp() const { return mDynamic.background; }
    DynamicSourceComp* dynamicSourceComp(const std::string& name) const;
    const std::vector<DynamicSegmentComp*>& availableSegments() const { return mDynamic.segments; }
    const std::vector<DynamicSegmentComp*>& usedSegments() const { return mUsedSegments; }
    size_t dynamicConstructResultCount() const { return mConstructResults.size(); }
    DynamicSegmentComp* segmentThatUsesFile(const std::string& path) const;
    void segmentsThatUsesFile(const std::string& path, std::vector<DynamicSegmentComp*>& out) const;
    DynamicSourceComp* sourceCompThatUsesFile(const std::string& path) const;
    // The used segment whose slots hold the index-th file, counting slots in placing order.
    DynamicSegmentComp* segmentThatUsesFileAt(int index) const;

    // Most pieces one video is split into.
    static constexpr size_t kMaxSplitPieces = 10000;

private:
    struct WithoutFiles { };
    // A context that loads a dynamic template without files as if it had some.
    RenderContext(Config* config, WithoutFiles);
    void createKindManagers();
    // Splits video file over one-slot segments from segment index on.
    void splitVideo(TimeUnit& cursor, const JxReplaceableAssetInfo& file, size_t segmentIndex);
    // Places segment with the files and records where each went.
    void placeSegment(TimeUnit& cursor, DynamicSegmentComp* segment, const std::vector<JxReplaceableAssetInfo>& files);
    // A layer of the main composition showing comp from cursor on, at the top of the content group.
    RenderAVLayer* addCompLayer(RenderComp* comp);
    void recordResult(const JxReplaceableAssetInfo& file, DynamicSegmentComp* segment, RenderAVLayer* layer);
    // Tiles comp over the main composition, beneath (background) or above everything.
    void tile(RenderComp* comp, bool beneath);

    void load(bool withSourceManager);
    bool loadTemplate();

    bool mFlipVertical;
    GLPixelReader mPixelReader;
    bool mReadPushed = false;
    std::shared_ptr<GLRenderDestination> mPictureReader;
    std::vector<unsigned char> mRowScratch;
    std::map<std::string, AVSource*> mReplaceSources;
    FilterManager* mFilterManager = nullptr;
    StickerManager* mStickerManager = nullptr;
    CameraTemplateManager* mCameraTemplateManager = nullptr;
    DynamicTemplateComps mDynamic;
    std::vector<DynamicSegmentComp*> mUsedSegments;
    std::vector<DynamicConstructResult> mConstructResults;
    size_t mDynamicFileCount = 0;
    bool mWithoutFiles = false;
};

} // namespace Core
} // namespace NQVideoEngine
