#pragma once

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/ColorT.h"
#include "core/Mat4T.h"
#include "core/TimeUnit.h"
#include "core/Vec2T.h"
#include "gl/DepthStencilBuffer.h"
#include "media/AVSourceHost.h"
#include "tree/LayerManager.h"
#include "tree/RenderLayer.h"
#include "tree/TimeData.h"

namespace NQVideoEngine {
namespace Core {

class AVSource;
class AVSourceTable;
class CoveragePass;
class DynamicSourceComp;
class FullScreenRenderPass;
class GLRenderDestination;
class GLTexture;
class RenderAVLayer;
class RenderCameraLayer;
class RenderLightLayer;
class RenderNullLayer;
class RenderShapeLayer;
class RenderTextLayer;
class TextDocument;

// A composition: a timed, sized canvas that owns an ordered list of layers. It is a layer itself (shown in a
// parent composition through a layer whose source is the composition) and a layer list. Render thread only.
class RenderComp : public RenderLayer, public LayerManager, public AVSourceComp {
public:
    // The render-window override: a window of composition space that fills the whole frame.
    struct DrawParams {
        bool enabled = false;
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
        Mat4T<float> projection;
        std::shared_ptr<GLTexture> initialContentTexture;
    };

    // Output compositions (drawn to a texture or framebuffer of the caller) with an output pass.
    RenderComp(
        RenderComp* parent, const std::string& name, bool flipVertical, unsigned outputTexture, int outputFramebuffer);
    RenderComp(RenderComp* parent, bool flipVertical, int width, int height, unsigned long frames,
        const std::string& name, unsigned outputTexture, int outputFramebuffer);
    // Compositions of a template, registered with the render manager under their name.
    RenderComp(RenderComp* parent, const std::string& name);
    RenderComp(RenderComp* parent, int width, int height, unsigned long frames, const std::string& name);
    // A copy under a new name with copies of the other's layers (light and camera layers, and every kind whose
    // class knows how to copy itself; others are skipped).
    RenderComp(const RenderComp& other);
    RenderComp& operator=(const RenderComp&) = delete;
    ~RenderComp() override;

    using DrawList = std::vector<std::pair<RenderLayer*, TimeUnit>>;

    void contentLoaded() override;
    // Releases the buffers, destinations and textures of drawing, and unprepares every layer.
    void unprepare() override;
    // Prepares the layers for t and makes the destination on first use (its depth-stencil buffer when a depth or
    // stencil test first wants it).
    void prepareForFrame(const TimeUnit& t) override;
    // Draws the visible layers bottom to top into the composition's destination, then the output step. False,
    // logged, without GL settings or a destination, or when the composition is already being drawn (it shows
    // itself); nothing is drawn then.
    bool drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& t) override;
    // With a collapsing owner, the size of the composition the owner draws into.
    int width(bool scaled) const override;
    int height(bool scaled) const override;
    // Draws at the composition's current time whatever time it is given.
    bool draw(const std::shared_ptr<GLTexture>& texture, const TimeUnit& t) override;
    bool hasAnimation() override;
    bool hasContent() const override;
    TimeUnit currentLocalTime() const override;
    float resolutionRatio(bool scaled) const override;
    void layerAdded(RenderLayer* layer) override;
    void layerRemoved(RenderLayer* layer) override;
    virtual bool isDynamic() const;
    // Whether this frame's picture goes to a reader that takes its rows in either order and puts the background
    // under it itself, so that an opaque picture needs no output pass.
    virtual bool readsOpaquePictureAsIs() const { return false; }
    virtual int compWidth(bool scaled) const;
    virtual int compHeight(bool scaled) const;
    virtual void setFrameRate(double fps);
    // Clamps t into [0, duration) (the last frame when past it); false when t was outside.
    virtual bool setCurrentCompTime(const TimeUnit& t);
    virtual long long durationFrame() const;

    const std::string& name() const { return mName; }
    bool isMainComp() const { return mMainComp == 1; }
    bool contentDirty() const { return mContentDirty; }
    void markContentDirty(bool dirty) { mContentDirty = dirty; }
    bool drawToTextureFirst() const { return mDrawToTextureFirst; }
    void setDrawToTextureFirst(bool on) { mDrawToTextureFirst = on; }

    // Size and projection.
    void setCompSize(int width, int height);
    // Resizes the composition and scales the layers' positions and scales with it.
    void resetCompSize(int width, int height);
    const Mat4T<float>& orthoProjection() const { return mOrthoProjection; }
    // The projection of the composition that really draws (the override projection where one is on).
    Mat4T<float> compOrthoProjectionMatrix() const;
    void setRenderWindowOverride(const Vec2T<float>& origin, const Vec2T<float>& size);
    void clearRenderWindowOverride();
    const DrawParams& renderWindowOverride() const { return mRenderWindowOverride; }
    // The next draw starts from this texture.
    void setInitialContentTexture(const std::shared_ptr<GLTexture>& texture);
    // Following collapsing owners outwards: the composition into which this one is really drawn.
    RenderComp* realRenderComp() const;

    // Time.
    // The own rate, or (when it is 0) the rate of the composition above that has one.
    double frameRate() const;
    double compFrameRate() const { return mCompFrameRate; }
    double duration() const { return mCompDuration.seconds(); }
    const TimeUnit& compDuration() const { return mCompDuration; }
    void setCompDuration(unsigned long frames, bool extend);
    // With extend, layers with time-extension data grow or shrink with the composition, and so do the
    // compositions they show when their extension is custom or separated.
    void setCompDuration(const TimeUnit& duration, bool extend);

    // The layer currently showing this composition through its source (not owned).
    RenderLayer* currentOwner() const { return mCurrentOwner; }
    void setCurrentOwner(RenderLayer* owner);
    // The key of the media source that shows this composition.
    const std::string& sourceKey() const { return mSourceKey; }
    void setSourceKey(const std::string& key) { mSourceKey = key; }

    // Cameras and lights.
    const std::vector<RenderCameraLayer*>& cameraList() const { return mCameraList; }
    // The last enabled camera of the list that is visible at t.
    RenderCameraLayer* cameraLayerInternal(const TimeUnit& t) const;
    // The camera of the composition that really draws: its active camera, else its default camera.
    RenderCameraLayer* cameraLayer() const;
    RenderCameraLayer* activeCamera() const { return mActiveCamera; }
    void setActiveCamera(RenderCameraLayer* camera) { mActiveCamera = camera; }
    // A camera outside the layer list, made on first use.
    RenderCameraLayer* getDefaultCamera();
    std::vector<RenderLightLayer*> lightLayers() const;

    // Resolution ratio of this composition; a change of more than 0.001 unprepares it.
    void setResolutionRation(float ratio);
    // The share of its resolution at which the composition is drawn because it is shown smaller than it is (1:
    // all of it; at most 1, at least kMinFootprintRatio): multiplies into resolutionRatio(true) and into the ratio of
    // its layers. A change unprepares the composition. Within frames the share set is the largest asked for in this
    // frame and the last, so that every layer showing it gets at least its size and a composition shown at two sizes
    // does not change size back and forth.
    void setFootprintRatio(float ratio);
    float footprintRatio() const { return mFootprintRatio; }
    static constexpr float kMinFootprintRatio = 1.0f / 64;
    // Whether the composition's picture takes more than a quarter of the texture budget.
    bool hasLargeOutput() const;
    // Once the layer showing it has drawn it: a large picture is given back at once (the composition draws again
    // when shown next), so that such compositions take their turns in the budget instead of piling up in it.
    void releaseLargeOutput();

    void setBackgroundColor(const ColorT<float>& color);
    const ColorT<float>& backgroundColor() const { return mBackgroundColor; }
    bool oitBlend() const { return mOitBlend; }
    void setOITBlend(bool on) { mOitBlend = on; }
    FullScreenRenderPass* flipVerticalPass() const { return mOutputPass; }
    bool outputPassEnabled() const { return mOutputPassEnabled; }
    // Whether the final output pass may run (an output pass is made on the next need when switched on).
    void setOutputPassEnabled(bool enabled) { mOutputPassEnabled = enabled; }
    // Vertical flip of the output pass, from the next frame.
    void setFlipVertical(bool flip);

    // Drawing.
    // The active camera for t; transforms of every layer; preparation of the layers without content, and
    // unprepare of those not visible at t.
    void prepareDataForTime(const TimeUnit& t);
    // Appends comp's layers to the draw list (2-D layers and depth breakers are drawn at once, closing the
    // pending 3-D group); collapsed nested compositions are drawn inside this one.
    void layersReserve(RenderComp* comp, DrawList& list, const TimeUnit& t);
    // Draws the pending 3-D group (depth-peeled with order-independent blending), then single when given.
    void drawLayers(const DrawList& group, RenderLayer* single, const TimeUnit& t);
    void swapOITReadAndWrite(bool init);
    bool shouldDrawFlipVerticalPass();
    // The composition's final image; null, with a warning, for a composition that never drew itself.
    std::shared_ptr<GLTexture> getOutputTexture();
    std::shared_ptr<GLRenderDestination> getDestination() const { return mDestination; }
    const std::shared_ptr<GLTexture>& destinationTexture() const { return mDestinationTexture; }
    void releaseDistTexture();
    bool outputPassDrawn() const { return mOutputPassDrawn; }
    // Whether every pixel of this frame's picture is known to be opaque.
    bool pictureOpaque() const { return mPlainPicture ? mPlainPictureOpaque : mPictureOpaque; }

    // The sources of the template: this composition's table, else the one of the composition above.
    AVSourceTable* sourceTable() const;
    void setSourceTable(const std::shared_ptr<AVSourceTable>& table) { mSourceTable = table; }

    // Adding layers: each from frame 0 for the composition's duration, at the top of the content group, placed
    // at the composition's centre.
    // A layer showing the source, anchored at the source's centre; null (logged) without a source.
    RenderAVLayer* addAVLayer(AVSource* source);
    // A layer over a new solid source of the size; null (logged) without a source table. The name is not used.
    RenderAVLayer* addSolid(const ColorT<float>& color, const std::string& name, int width, int height);
    RenderNullLayer* addNull();
    RenderShapeLayer* addShape();
    // A text layer whose source text is the document.
    RenderTextLayer* addText(const TextDocument& document);
    // A text layer of plain text in the font file: point text, horizontal or vertical, or box text in a box of
    // the size centred on the layer's position.
    RenderTextLayer* addText(const std::string& text, const std::string& fontFile);
    RenderTextLayer* addVerticalText(const std::string& text, const std::string& fontFile);
    RenderTextLayer* addBoxText(const std::string& text, int width, int height, const std::string& fontFile);
    // Adds a camera looking at point of the composition from the zoom distance.
    RenderCameraLayer* addCamera(const Vec2T<float>& point);
    // A copy of a layer of this composition, placed directly below it; null for a layer of another composition
    // or of a kind that is not duplicated.
    RenderLayer* duplicateLayer(RenderLayer* layer);
    // A copy of layer by its kind, or null for a kind without a copy.
    static RenderLayer* copyLayer(const RenderLayer& layer);

    // Queries over the composition tree (nested compositions are reached through the layers that show them;
    // a composition already on the search path is not entered again).
    // The first layer of this composition with that UI key; null for an empty key.
    RenderLayer* getLayerByUIKey(const std::string& key) const;
    // Every layer with that UI key, nested compositions included, each nested match after the layer showing it.
    void digLayersByUIKey(const std::string& key, std::vector<RenderLayer*>& out) const;
    // The layers of this composition (or, dig, of the tree) whose UI key begins with a non-empty prefix.
    void getLayersWithUIKeyStartWith(const std::string& prefix, std::vector<RenderLayer*>& out) const;
    void digLayersWithUIKeyStartWith(const std::string& prefix, std::vector<RenderLayer*>& out) const;
    // True when this composition or one shown by one of its layers has changed content.
    bool isContentDirty() const;
    // What drawing asks of the layer list for each of its layers, worked out once a frame (while a
    // WorldTransformFrame scope is open; on every call outside one): whether any layer has a valid effect, and
    // whether another AV layer takes layer as its matte.
    bool anyLayerHasEffects() const;
    bool isMatteOfAnotherLayer(const RenderLayer* layer) const;
    // The stream path of the stream that names lead to from layer's stream tree; the composition part is the
    // composition's name without compPrefix's length. Empty when a name leads nowhere.
    std::string getStreamPath(
        const std::string& compPrefix, RenderLayer* layer, const std::list<std::string>& names) const;
    // The AV layers with content visible at each composition's current time, nested compositions included.
    void visibleAtCurrentTimeLayers(std::vector<RenderAVLayer*>& out) const;
    // The visible AV layers under a point of this composition, each nested hit after the layer showing it.
    virtual void hitPoint(float x, float y, std::vector<RenderAVLayer*>& hits);
    // The same with each hit's outline in composition pixels, its scale and a copy of the chain of composition
    // layers above it; chain holds the layers above this composition.
    virtual void hitPoint(std::vector<RenderAVLayer*>& chain, float x, float y, std::vector<RenderAVLayer*>& hits,
        std::vector<std::vector<Vec2T<float>>>& polygons, std::vector<float>& scales,
        std::vector<std::vector<RenderAVLayer*>>& chains);
    // Every dynamic slot composition shown in the tree, once, with the first layer that shows it.
    void digCompForDynamicSources(std::vector<DynamicSourceComp*>& comps, std::vector<RenderAVLayer*>& layers) const;
    // The source times the layers visible at t need, by source key.
    virtual void generateSourceTime(const TimeUnit& t, std::map<std::string, std::vector<double>>& times);

    // The view of a source showing this composition.
    RenderComp* sourceCompSelf() override { return this; }
    const std::string& sourceCompName() const override { return name(); }
    int sourceCompWidth(bool scaled) const override { return compWidth(scaled); }
    int sourceCompHeight(bool scaled) const override { return compHeight(scaled); }
    double sourceCompFrameRate() const override { return frameRate(); }
    double sourceCompDuration() const override { return duration(); }
    bool sourceCompAnimated() override { return hasAnimation(); }
    void setSourceCompKey(const std::string& key) override { setSourceKey(key); }
    RenderLayer* sourceCompOwner() const override { return currentOwner(); }
    void setSourceCompOwner(RenderLayer* owner) override { setCurrentOwner(owner); }
    bool sourceCompDirty() const override { return isContentDirty(); }
    void markSourceCompDirty(bool dirty) override { markContentDirty(dirty); }
    TimeUnit sourceCompLocalTime() const override { return currentLocalTime(); }
    bool setSourceCompTime(const TimeUnit& time) override { return setCurrentCompTime(time); }
    void prepareSourceComp(const TimeUnit& time) override { prepareDataForTime(time); }
    void unprepareSourceComp() override { unprepare(); }
    bool drawSourceComp(const TimeUnit& time) override { return draw(nullptr, time); }
    std::shared_ptr<GLRenderDestination> sourceCompDestination() const override { return getDestination(); }
    std::shared_ptr<GLTexture> sourceCompOutput() override { return getOutputTexture(); }
    std::shared_ptr<GLTexture> sourceCompNewTexture(int width, int height) override
    {
        return generateTexture(width, height);
    }
    std::shared_ptr<GLFrameBufferManager> sourceCompFrameBuffers() const override { return frameBufferManager(); }
    void sourceCompSourceTimes(const TimeUnit& time, std::map<std::string, std::vector<double>>& out) override
    {
        generateSourceTime(time, out);
    }
    // The spans of use of every source shown in this composition and below, by source key, clipped to parent.
    void sourceTimeRange(std::map<std::string, std::vector<TimeData>>& spans, const TimeData& parent,
        RenderLayer* extendLayer, bool onlyEnabled, bool muted) const;

protected:
    // The output pass when enabled, created on first need.
    FullScreenRenderPass* outputPass();
    // For compositions with clocks of their own: the current time as given, without clamping.
    void setCurrentTimeUnclamped(const TimeUnit& t) { mCurrentTime = t; }

private:
    void init(const std::string& name, bool output, bool flipVertical, unsigned outputTexture, int outputFramebuffer);
    // False when the layer is skipped. A prepared layer is not prepared for the frame again.
    bool drawOne(RenderLayer* layer, const TimeUnit& t, bool clearDepth, bool prepared = false);
    // On the direct road, the last visible layer of a composition that has drawn nothing yet, when it is a plain
    // picture (RenderAVLayer::plainPicture) and the output pass puts the composition's picture into a target of
    // its own: that picture becomes the composition's, and the copy of it into the composition's target is not
    // drawn. Otherwise the layer is drawn as usual. False when the layer is not such a candidate (nothing done).
    bool showPlainPicture(RenderAVLayer* layer, const std::vector<RenderLayer*>& layers, size_t index,
        const TimeUnit& t);
    // Whether the output pass, drawing the plain picture shown or a picture known to be opaque, would copy it
    // unchanged: opaque or over a clear background, not flipped, at the target's size.
    bool plainPictureIsOutput() const;
    // Whether the layer can blend straight into the composition's target: a plain 2-D layer in normal mode
    // whose drawing reads nothing of the picture below.
    static bool blendsInPlace(RenderLayer* layer);
    // Paints the pictures of the shape layers from layers[from] on that are drawn one after another, within a
    // budget of pixels, before any of them is drawn: their composites then follow each other into one target.
    void prepareShapesAhead(const std::vector<RenderLayer*>& layers, size_t from, const TimeUnit& t);
    void drawPeeled(const DrawList& group, const TimeUnit& t);
    void drawOutput();
    void releaseDrawing();
    void buildOrthoProjection();
    // The collapsing owner's composition, or null.
    RenderComp* collapseParent() const;
    void extendDuration(const TimeUnit& duration, bool extend, std::set<const RenderComp*>& visiting);
    // Gives a new layer the composition's time span, places it at position and appends it to the content group.
    void addPlaced(RenderLayer* layer, const Vec3T<float>& position);
    // A text document of plain text in the font file, of the direction and box.
    static TextDocument plainTextDocument(const std::string& text, const std::string& fontFile, int direction);
    static void rescaleStream(const std::shared_ptr<KeyframeStream>& stream, float sx, float sy);

    bool mDrawToTextureFirst = false;
    // This frame's picture is a plain layer's (showPlainPicture), opaque or not.
    bool mPlainPicture = false;
    bool mPlainPictureOpaque = false;
    // Every pixel of this frame's picture, drawn so far, is opaque: an opaque solid over the whole composition
    // first, then layers blended over it in place.
    bool mPictureOpaque = false;
    bool mContentDirty = true;
    int mMainComp = 0;
    double mCompFrameRate = 30.0;
    TimeUnit mCompDuration;
    std::string mName;
    ColorT<float> mBackgroundColor = ColorT<float>(1, 1, 1, 1);
    TimeUnit mCurrentTime;
    Mat4T<float> mOrthoProjection;
    DrawParams mRenderWindowOverride;
    float mResolutionRatio = 1.0f;
    float mFootprintRatio = 1.0f;
    // The frame (WorldTransformFrame::frame) the footprint ratio was last set in, the largest share asked for in it
    // and in the frame before.
    unsigned long long mFootprintFrame = 0;
    float mFootprintFrameMax = 0;
    float mFootprintLastMax = 0;
    // Set while the composition's target is refused by the texture budget, so that the refusal is logged once.
    bool mBudgetRefused = false;
    // Whether a frame of this composition left shapes out for want of shape work, logged, and none fitted since.
    bool mShapeWorkLogged = false;
    bool mOitBlend = false;
    RenderLayer* mCurrentOwner = nullptr;
    std::string mSourceKey;
    FullScreenRenderPass* mOutputPass = nullptr;
    bool mOutputPassEnabled = false;
    bool mFlipVertical = false;
    unsigned mOutputTexture = 0;
    int mOutputFramebuffer = -1;
    std::vector<RenderCameraLayer*> mCameraList;
    RenderCameraLayer* mActiveCamera = nullptr;
    RenderCameraLayer* mDefaultCamera = nullptr;
    // Set while a virtual tree query runs in this composition, so that a cycle ends there.
    bool mQueryActive = false;
    // The answers of the per-frame layer-list queries and the frame they were worked out in (0: none kept).
    struct LayerListFacts {
        unsigned long long frame = 0;
        bool anyEffects = false;
        std::unordered_set<const RenderLayer*> mattes;
    };
    const LayerListFacts& layerListFacts() const;
    mutable LayerListFacts mLayerListFacts;

    std::shared_ptr<GLRenderDestination> mDestination;
    std::shared_ptr<GLTexture> mDestinationTexture;
    // Whether mDestinationTexture is a target this drawing made (layers may then blend into it in place).
    bool mDestinationTextureOwn = false;
    DepthStencilBuffer mDepthStencil;
    std::vector<std::shared_ptr<GLTexture>> mOITDepthTextures;
    std::vector<std::shared_ptr<GLRenderDestination>> mOITDestinations;
    int mOITReadIndex = 0;
    CoveragePass* mCoveragePass = nullptr;
    bool mOutputPassDrawn = false;
    std::shared_ptr<AVSourceTable> mSourceTable;
    // Compositions being drawn or inlined right now: a composition that shows itself is cut there.
    bool mDrawing = false;
    std::set<const RenderComp*> mInlining;
};

} // namespace Core
} // namespace NQVideoEngine
