#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Mat4T.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "gl/DepthStencilBuffer.h"
#include "gl/GLColorSwatch.h"
#include "gl/passes/CompositeOwner.h"
#include "media/AVSourceHost.h"
#include "tree/BlendModes.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

class AEBlendPass;
class AEBlendPass2;
class AVSource;
class AVSourceTable;
class CompositeRenderPass;
class MaskGroup;
class NamedGroupStream;
class RenderCameraLayer;
class RenderLayerStyle;

// The layer that shows pixels: it draws its source (solid, composition, texture, text, media) through its
// masks, effect chain, layer styles and track matte, and composites the result with its blend mode over what
// its composition has drawn below it. Text, shape and adjustment layers derive from it. Its background settings
// ask the compositing pass to put a blurred copy of the layer, or a colour, behind it. Render thread only.
class RenderAVLayer : public RenderLayer, public CompositeOwner, public AVSourceUser {
public:
    enum MatteType { kMatteNone = 0, kMatteAlpha, kMatteInvertedAlpha, kMatteLuma, kMatteInvertedLuma };
    static const char* const kLayerStylesMatchName;

    explicit RenderAVLayer(RenderComp* comp);
    RenderAVLayer(RenderComp* comp, int kind);
    // A layer outside any composition with a fixed size (a host for passes driven on their own).
    RenderAVLayer(const std::string& matchName, int width, int height);
    // A copy with a duplicate of the other layer's source under a new id.
    RenderAVLayer(const RenderAVLayer& other);
    // A copy that shares the other layer's source.
    explicit RenderAVLayer(RenderAVLayer* other);
    RenderAVLayer& operator=(const RenderAVLayer&) = delete;
    ~RenderAVLayer() override;

    // Draws the layer over target into the current destination; always true.
    bool drawSelf(const std::shared_ptr<GLTexture>& target, const TimeUnit& time) override;
    void contentLoaded() override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    bool hasAnimation() override;
    bool hasContent() const override;
    void setParentComp(RenderComp* comp) override;
    std::shared_ptr<BaseStream> layerStream(const std::string& matchName) override;
    RenderComp* nestedComp() const override;
    bool hasTimeDependentSource() const override;

    // A zero duration is taken from the source attached, unless the layer keeps it: a layer that never shows.
    virtual void setAVSource(AVSource* source);
    void keepZeroDuration() { mKeepsZeroDuration = true; }
    virtual bool updatesSourceOnPrepare() const;
    // Whether the layer must be drawn on its own rather than inside a shared depth test.
    virtual bool break3DDepthTest();
    // Whether drawing the layer reads the picture below it only in its composite pass, so that it may blend
    // straight into its composition's target. True for this class itself unless collapsed; a kind that draws
    // otherwise says so by overriding (shape and text layers, collapsed or not, draw placed content).
    virtual bool readsBelowOnlyInComposite() const;
    // The four corners of the layer (top-left, top-right, bottom-right, bottom-left) in the parent
    // composition's pixels at time.
    virtual void getLayerTightBoundingBox(const TimeUnit& time, Vec2T<float>& topLeft, Vec2T<float>& topRight,
        Vec2T<float>& bottomRight, Vec2T<float>& bottomLeft, bool convert);
    // The corners of layerRect() in the outermost composition of a chain of composition layers, and the
    // opacity accumulated on the way.
    virtual void getLayerTightBoundingBox(std::vector<RenderAVLayer*>& chain, const TimeUnit& time,
        Vec2T<float>& topLeft, Vec2T<float>& topRight, Vec2T<float>& bottomRight, Vec2T<float>& bottomLeft,
        float& alpha, bool convert);
    virtual RectT<float> layerRect();
    virtual void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes,
        std::set<std::string>& visitedLayers);

    // Source binding. Sources are found by id in the source table of the layer's composition chain.
    void setSourceID(const std::string& id, bool attach);
    const std::string& sourceID() const { return mSourceID; }
    AVSource* layerSource();
    AVSource* attachedSource() const { return mSource; }
    void removeSource();
    // The source is being deleted: drop the pointer without calling back; the key stays, so a source registered
    // under it later is found again.
    void sourceDeleted(AVSource* source);

    // The view of the source this layer shows.
    RenderAVLayer* sourceUserSelf() override { return this; }
    RenderLayer* sourceUserLayer() override { return this; }
    AVSourceComp* sourceUserParent() const override;
    int sourceUserScaled(int value) const override { return convertByResolutionRatio(value); }
    int sourceUserWidth() const override { return width(false); }
    int sourceUserHeight() const override { return height(false); }
    double sourceUserStretch() const override { return stretch(); }
    bool sourceUserCollapsed() const override { return isCollapse(); }
    std::shared_ptr<GLFrameBufferManager> sourceUserFrameBuffers() const override { return frameBufferManager(); }
    std::shared_ptr<GLTexture> sourceUserNewTexture(int width, int height) override
    {
        return generateTexture(width, height);
    }
    void sourceUserDeleted(AVSource* source) override { sourceDeleted(source); }
    bool sourceUserDrawsSolidAsColour() override;
    bool replacedSource() const { return mReplacedSource; }
    void setReplacedSource(bool on) { mReplacedSource = on; }

    void setBlendMode(BlendMode mode);
    BlendMode blendMode() const { return mBlendMode; }
    void setMatteType(int type);
    int matteType() const { return mMatteType; }
    // The layer above this one in its composition when a matte type is set (never a camera), else null.
    RenderLayer* matteLayer() const;
    // Whether another layer of the composition takes this one as its matte.
    bool isMatteOfAnotherLayer() const;

    void addLayerStyle(const std::shared_ptr<RenderLayerStyle>& style);
    void removeLayerStyle(const std::string& matchName);
    unsigned numValidLayerStyle() const;
    std::shared_ptr<RenderLayerStyle> lastValidLayerStyle() const;
    const std::map<int, std::shared_ptr<RenderLayerStyle>>& layerStyles() const { return mStyles; }
    const std::shared_ptr<NamedGroupStream>& layerStylesGroup() const { return mLayerStylesGroup; }

    // The texture this layer draws unchanged over the whole of comp, its composition: its source's video frame
    // when the layer is 2-D, in normal mode at full opacity, without masks, effects, styles, matte or background,
    // and placed so that each of the frame's pixels falls on one of the composition's target (the same size, no
    // scale, rotation or offset). Drawn onto the composition's empty target the frame would be copied as it is.
    // Null otherwise. Call once the layer's frame is prepared. opaque (when given): whether every pixel of the
    // picture is known to be opaque.
    std::shared_ptr<GLTexture> plainPicture(RenderComp* comp, bool* opaque = nullptr);
    // Whether the layer covers comp, its composition, pixel for pixel and draws its content there as it is: 2-D,
    // in normal mode at full opacity, without styles, matte or background, of the composition's size and placed
    // where it starts.
    bool placedOverWholeComposition(RenderComp* comp);
    // Whether the layer, drawn first onto comp's empty target, leaves every pixel of it opaque: a solid of an
    // opaque colour without masks or effects, placed over the whole composition; colour (when given): its colour.
    bool paintsCompositionOpaque(RenderComp* comp, ColorT<float>* colour = nullptr);
    // Whether the layer has masks that take part and are enabled.
    bool hasMask() const;
    const std::shared_ptr<MaskGroup>& maskGroup() const { return mMaskGroup; }
    CompositeRenderPass* compositeRenderPass() const { return mCompositePass; }
    // Screen-texture mode of the compositing pass (adjustment layers).
    void setCompositeUseScreenTexture(bool on);
    bool compositeUsesScreenTexture() const { return mCompositeUsesScreenTexture; }

    void prepareForFrameForce(const TimeUnit& time);
    void prepareForFrameWith(const TimeUnit& time, bool drawMasks, bool prepareMatteLayer, bool forceSourceUpdate);
    // The source with the masks applied (or the coverage alone without a source) into the masked texture.
    void drawMask(const std::shared_ptr<GLTexture>& source, const TimeUnit& localTime);
    void prepareMatte(const TimeUnit& time);
    // Sets the footprint ratio of a composition this layer shows: a composition whose picture would be larger than
    // its parent's, shown here at under half its size by a plain 2-D layer, is drawn at the size it is shown (to the
    // halving above); otherwise at its full size.
    void fitShownComposition();
    void startToDrawStyle(const TimeUnit& time);
    void endOfDrawStyle(const std::shared_ptr<GLTexture>& target, const TimeUnit& localTime);

    std::shared_ptr<GLTexture> getPureSourceTexture() const;
    std::shared_ptr<GLTexture> getSourceTexture() const;
    const std::shared_ptr<GLTexture>& maskedTexture() const { return mMaskedTexture; }
    const std::shared_ptr<GLTexture>& matteTexture() const { return mMatteTexture; }
    bool mattePreRendered() const { return mMattePreRendered; }
    bool isCompositeLayer() const;
    bool isBareLayer() const { return false; }
    void useOITLastDepthTexture(unsigned texture, unsigned char index);

    // Geometry.
    void getLayerTightBoundingBox(Vec2T<float>& topLeft, Vec2T<float>& topRight, Vec2T<float>& bottomRight,
        Vec2T<float>& bottomLeft, bool convert);
    // The chain variant at the current time of the outermost composition.
    void getLayerTightBoundingBox(std::vector<RenderAVLayer*>& chain, Vec2T<float>& topLeft, Vec2T<float>& topRight,
        Vec2T<float>& bottomRight, Vec2T<float>& bottomLeft, float& alpha, bool convert);
    RectT<float> getLayerBoundingBox(bool convert);
    bool isPointInLayerTightBoundingBox(const TimeUnit& time, const Vec2T<float>& point, bool convert);
    bool isPointInLayerTightBoundingBox(const Vec2T<float>& point, bool convert);
    bool isPointInLayerTightBoundingBox(std::vector<RenderAVLayer*>& chain, std::vector<Vec2T<float>>& corners,
        const TimeUnit& time, const Vec2T<float>& point, float& alpha, bool convert);
    bool isPointInLayerTightBoundingBox(std::vector<RenderAVLayer*>& chain, std::vector<Vec2T<float>>& corners,
        const Vec2T<float>& point, float& alpha, bool convert);
    // (nearest, farthest) distance of the layer's corners in front of the camera; an empty range for 2-D layers.
    Vec2T<float> getLimitDistanceToCamera(const TimeUnit& time, bool useFinalSize);

    bool backgroundEnabled() const { return mBackgroundEnabled; }
    void setBackgroundEnabled(bool enabled) { mBackgroundEnabled = enabled; }
    int backgroundBlurAmount() const { return mBackgroundBlurAmount; }
    void setBackgroundBlurAmount(int amount) { mBackgroundBlurAmount = amount; }

    // What the layer's composite pass reads. The background is put behind plain AV layers only.
    RenderLayer* compositeLayer() override { return this; }
    std::shared_ptr<GLGlobalSettings> compositeGLSettings() const override { return glGlobalSettings(); }
    int compositeLayerWidth() const override { return width(false); }
    int compositeLayerHeight() const override { return height(false); }
    int compositeCanvasWidth() const override;
    int compositeCanvasHeight() const override;
    bool composite3D() const override { return is3D(); }
    bool compositeAdjustment() const override { return isAdjustmentLayer(); }
    bool compositeCollapsed() const override { return isCollapse(); }
    bool compositeBackgroundEnabled() const override { return kind() == kKindAV && mBackgroundEnabled; }
    int compositeBackgroundBlurAmount() const override { return mBackgroundBlurAmount; }

protected:
    // The source table of the composition chain, or null.
    AVSourceTable* sources() const;
    // The attached source, else the one registered under the source id.
    AVSource* currentSource() const;
    // Placement of a composite pass: through the camera of realComp (3-D) or its flat projection (2-D).
    void placeOnPass(CompositeRenderPass* pass, RenderComp* realComp, const Mat4T<float>& transform);
    // Sampling of still images drawn smaller than their pixels: the pass that reads the picture first (masks and
    // effects at the layer's size at the resolution ratio, else the composite as placed) reads a mipmapped texture
    // trilinearly instead of aliasing; pictures read at 1:1 or larger keep their single level. Below
    // kMinifiedBelow texels per target pixel a picture counts as minified (a thousandth under 1:1, so that
    // rounding in the transform does not count).
    static constexpr double kMinifiedBelow = 0.999;
    // Target pixels per texel of picture along the sides of the layer's quad as the composite places it.
    double drawnPixelsPerTexel(RenderComp* realComp, const GLTexture& picture);
    void mipmapMinifiedImage(RenderComp* realComp, const GLTexture& picture);
    // A pool copy of the layer's still image (masked or filtered) that the composite draws minified gets a chain
    // for the draw; returns the bytes held in the texture budget for it, to be released after the draw.
    int64_t mipmapMinifiedCopy(RenderComp* realComp, GLTexture& copy);
    void setUpMatte(CompositeRenderPass* pass, RenderComp* realComp);
    // Style start when styles are valid, else drawing straight into the composition.
    void beginComposite(const TimeUnit& time);
    void finishComposite(const std::shared_ptr<GLTexture>& target, const TimeUnit& localTime);
    // Runs the effect chain on src in a saved destination; the chain's output, or src when no effect drew.
    std::shared_ptr<GLTexture> runEffects(const std::shared_ptr<GLTexture>& src, const TimeUnit& time);
    // src, or the GL settings' transparent texture when there is nothing to show, so that what lies below
    // still reaches the composition's new target.
    std::shared_ptr<GLTexture> contentOrNothing(const std::shared_ptr<GLTexture>& src) const;
    void endFrame();
    // Drawing of content that is composition-sized and already placed (text, shape): masks placed by
    // placeMasks, the effect chain, and the final composite with identity transforms.
    void drawPlacedContent(const std::shared_ptr<GLTexture>& target, const TimeUnit& time, unsigned depthTexture);
    // The transform drawPlacedContent's composite gives its quad of realComp's size: identity for a picture of
    // the whole composition; a kind whose picture holds only a part of it moves the quad there.
    virtual Mat4T<float> placedContentTransform(RenderComp* realComp) const;
    // The placedContentTransform of a picture of `area` of the composition's target (its pixels, rows from the
    // bottom); identity for an empty area.
    Mat4T<float> areaPlacement(RenderComp* realComp, const RectT<int>& area) const;
    // Puts the mask group where placed content lies before its masks are drawn; nothing here.
    virtual void placeMasks(RenderComp* realComp, bool adjustment);
    // Whether the layer may draw a picture of only what it shows, placed by its composite: on the direct road,
    // a 2-D layer with no masks, effects, matte, styles or background, in a composition where no effect may
    // take it as a layer parameter. Otherwise its picture is of the whole composition or of its full size.
    bool pictureMayBeSized();

private:
    void init();
    void copyFrom(const RenderAVLayer& other);
    void cloneStylesOf(const RenderAVLayer& other);
    void drawAdjustment(
        const std::shared_ptr<GLTexture>& target, const TimeUnit& time, RenderComp* realComp, const TimeUnit& local);
    void drawCollapsed(const std::shared_ptr<GLTexture>& target, const TimeUnit& time, RenderComp* realComp,
        const TimeUnit& local, std::shared_ptr<GLTexture> src);
    // A solid's colour as a 1 x 1 texture when pictureMayBeSized(), else null.
    std::shared_ptr<GLTexture> solidSwatch();
    bool featheredMask(const std::shared_ptr<GLTexture>& source, const TimeUnit& localTime, const Vec2i& full);
    void deleteDepthRenderbuffer();

    bool mReplacedSource = false;
    DepthStencilBuffer mDepthStencil;
    GLColorSwatch mSolidSwatch;
    std::shared_ptr<GLTexture> mMatteTexture;
    std::shared_ptr<GLTexture> mMaskedTexture;
    bool mMattePreRendered = false;
    AVSource* mSource = nullptr;
    std::string mSourceID;
    bool mKeepsZeroDuration = false;
    int mMatteType = kMatteNone;
    BlendMode mBlendMode = static_cast<BlendMode>(0);
    std::shared_ptr<NamedGroupStream> mLayerStylesGroup;
    std::map<int, std::shared_ptr<RenderLayerStyle>> mStyles;
    std::shared_ptr<MaskGroup> mMaskGroup;
    CompositeRenderPass* mCollapsePass = nullptr;
    CompositeRenderPass* mCompositePass = nullptr;
    AEBlendPass* mStyleBlendPass = nullptr;
    AEBlendPass2* mStyleCopyPass = nullptr;
    bool mCompositeUsesScreenTexture = false;
    bool mBackgroundEnabled = false;
    int mBackgroundBlurAmount = 10;
};

} // namespace Core
} // namespace NQVideoEngine
